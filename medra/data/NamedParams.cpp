/*
 * Rewrites SQL with ":NAME" parameters into the positional "?" form, scanning one character at a
 * time and copying quoted text and comments through unchanged. For example, "where ID = :id"
 * becomes "where ID = ?" with names ["ID"].
 */
#include "NamedParams.h"

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past a quoted text or comment starting at i, or i when none starts there.
int skipQuotedOrComment(const QString &sql, int i)
{
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < sql.size()) {
            if (sql[j] == c) {
                // Two quote characters in a row are the escaped form of one quote and do not end
                // the text.
                if (j + 1 < sql.size() && sql[j + 1] == c) {
                    j += 2; // a doubled quote stays inside the text
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unterminated quote runs to the end of the SQL.
        return j;
    }
    if (sql.mid(i, 2) == QLatin1String("--")) {
        const int end = sql.indexOf(QLatin1Char('\n'), i);
        // The end index stops before the newline, which is then copied as ordinary text.
        return end < 0 ? int(sql.size()) : end;
    }
    if (sql.mid(i, 2) == QLatin1String("/*")) {
        const int end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? int(sql.size()) : end + 2;
    }
    return i;
}

} // namespace

NamedParams NamedParams::parse(const QString &sql)
{
    NamedParams result;
    int i = 0;
    while (i < sql.size()) {
        const int skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            result.sql += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // A colon counts as a parameter only when a name character follows it.
        if (sql[i] == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            int j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            result.names.append(sql.mid(i + 1, j - i - 1).toUpper());
            result.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        result.sql += sql[i];
        ++i;
    }
    return result;
}
