#pragma once

#include "data/Database.h"

// The first medicine that Sergipe offers, of the minimum list ("S") or outside it ("N").
inline int medicamentoDaLista(Database &db, const char *elencoMinimo)
{
    return db
        .selectValue("select min(E.CO_SEQ_MEDICAMENTO) from TB_ELENCO_MINIMO E join "
                     "RL_ELENCOMINIMO_UF R on R.CO_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO "
                     "where R.CO_UF = 'SE' and E.ST_ELENCO_MINIMO = :S",
                     {{"S", QString::fromLatin1(elencoMinimo)}})
        .toInt();
}
