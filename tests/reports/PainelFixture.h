#pragma once

// A state's year of received months that agree with every rule of the critique, for the
// panel's tests and its benchmark: balances carried from month to month, the medicines
// bought adding up to the spending and one invoice covering it.

#include "data/Database.h"
#include "followup/Movimento.h"

#include <QDate>
#include <QString>

namespace painel {

// The usual unit price of a medicine of the reference list; each municipality pays a few
// per cent more or less.
inline double preco(int medicamento, int cidade)
{
    return (0.1 + 0.05 * medicamento) * (1 + 0.01 * (cidade % 5));
}

class Gerador {
public:
    Gerador(Database &db, const QString &ano, const QString &uf, int itens = 3)
        : m_ano(ano), m_uf(uf), m_itens(itens),
          m_mes(db,
                "insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                "VL_ALOC_MUNICIPAL, VL_ALOC_MED, VL_RENDIMENTOS_APLICADOS, VL_REC_GASTOS, "
                "SITUACAO, DT_FECHAMENTO, DT_ENVIO) values (:ANO, :UF, :CIDADE, :MES, :SALDO, "
                "1000, 500, 500, 0, 12.34, :GASTOS, :SITUACAO, :FECHAMENTO, :ENVIO)"),
          m_item(db,
                 "insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                 "NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL, "
                 "ST_ORIGEM) values (:ANO, :UF, :CIDADE, :MES, :MEDICAMENTO, :QT, :UNITARIO, "
                 ":TOTAL, 'M')"),
          m_doc(db,
                "insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                "NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, ST_TIPO_FAVORECIDO, "
                "DT_DOC, VL_DOC) values (:ANO, :UF, :CIDADE, :MES, 'N', '11222333000181', "
                ":NUMERO, '1', :DATA, :VALOR)")
    {
    }

    // Months primeiro to ultimo of a municipality, each in the state situacao(mes) gives
    // ("1", "2" or "3"), inside the caller's transaction.
    template<class Situacao>
    void meses(Transaction &tx, int cidade, int primeiro, int ultimo, Situacao situacao)
    {
        double saldo = 2500.5;
        for (int mes = primeiro; mes <= ultimo; ++mes)
            saldo = this->mes(tx, cidade, mes, situacao(mes), saldo);
    }

    // One month; the balance the next month starts with.
    double mes(Transaction &tx, int cidade, int mes, const QString &situacao, double saldo)
    {
        const QString m = QString::number(mes);
        const QDate dia(m_ano.toInt(), mes, 5);
        double gastos = 0;
        for (int i = 0; i < m_itens; ++i) {
            const int medicamento = 1 + i % 100;
            const int qt = 10 + (cidade + i + mes) % 7;
            const double unitario = preco(medicamento, cidade);
            const double total = qt * unitario;
            gastos += total;
            chave(m_item, cidade, m);
            m_item.bind("MEDICAMENTO", medicamento);
            m_item.bind("QT", qt);
            m_item.bind("UNITARIO", unitario);
            m_item.bind("TOTAL", total);
            m_item.execute(tx);
        }
        chave(m_doc, cidade, m);
        m_doc.bind("NUMERO", QStringLiteral("NF %1/%2").arg(cidade).arg(mes));
        m_doc.bind("DATA", dia);
        m_doc.bind("VALOR", gastos);
        m_doc.execute(tx);
        chave(m_mes, cidade, m);
        m_mes.bind("SALDO", saldo);
        m_mes.bind("GASTOS", gastos);
        m_mes.bind("SITUACAO", situacao);
        m_mes.bind("FECHAMENTO", situacao == "1" ? QVariant() : QVariant(dia.addDays(25)));
        m_mes.bind("ENVIO", situacao == "3" ? QVariant(dia.addDays(27)) : QVariant());
        m_mes.execute(tx);
        Movimento::ValoresMovimento valores;
        valores.saldoAnterior = saldo;
        valores.federal = 1000;
        valores.estadual = 500;
        valores.municipal = 500;
        valores.rendimentos = 12.34;
        valores.gastos = gastos;
        return valores.saldoAtual();
    }

private:
    void chave(Statement &st, int cidade, const QString &mes)
    {
        st.bind("ANO", m_ano);
        st.bind("UF", m_uf);
        st.bind("CIDADE", cidade);
        st.bind("MES", mes);
    }

    QString m_ano;
    QString m_uf;
    int m_itens;
    Statement m_mes;
    Statement m_item;
    Statement m_doc;
};

// Sergipe's 2002 as the panel's tests read it. Aracaju (2800308): January sent, February to
// April closed, May open. Lagarto (2803500): February to April closed. Estância (2802106):
// the whole year sent. Every amount agrees.
inline void anoDeSergipe(Database &db)
{
    Transaction tx(db);
    Gerador gerador(db, "2002", "SE");
    gerador.meses(tx, 2800308, 1, 5, [](int m) { return m == 1 ? "3" : m == 5 ? "1" : "2"; });
    gerador.meses(tx, 2803500, 2, 4, [](int) { return "2"; });
    gerador.meses(tx, 2802106, 1, 12, [](int) { return "3"; });
    tx.commit();
}

} // namespace painel
