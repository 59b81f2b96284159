/*
 * Gives one shared entry into the Firebird client library, making sure the engine's environment is
 * prepared before the library is first reached. It also converts dates into the engine's
 * timestamps and the library's exceptions into DbError.
 */
#include "FirebirdApi.h"

#include "EmbeddedEngine.h"

namespace fb {

Firebird::IMaster *master()
{
    // The function-local static runs its initializer once, so prepareEnvironment runs before the
    // library's very first call and never again.
    static Firebird::IMaster *instance = [] {
        EmbeddedEngine::prepareEnvironment();
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

ISC_TIMESTAMP timestamp(QDate date, QTime time)
{
    ISC_TIMESTAMP stamp;
    stamp.timestamp_date
        = util()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
    // The engine counts fractions of a second in ten-thousandths, so 500 ms become 5000.
    stamp.timestamp_time = util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()),
                                              unsigned(time.second()), unsigned(time.msec()) * 10);
    return stamp;
}

DbError toDbError(const Firebird::FbException &e)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    QVector<long> codes;
    int osError = 0;
    // The vector is pairs of a kind and its value; strings take one slot, counted ones two.
    for (const intptr_t *v = e.getStatus()->getErrors(); v && *v != isc_arg_end;) {
        const intptr_t kind = *v++;
        if (kind == isc_arg_gds)
            codes.append(long(*v));
        else if (kind == isc_arg_unix)
            osError = int(*v);
        // A cstring item holds a length and a pointer, so it takes two slots; every other kind
        // takes one.
        v += kind == isc_arg_cstring ? 2 : 1;
    }
    // The main code is the first gds code found, or 0 when there is none.
    return DbError(QString::fromUtf8(buffer), codes.value(0), codes, osError);
}

} // namespace fb

bool DbError::isUniqueViolation() const
{
    // The message text is checked as well, since the code alone may not say it.
    return m_code == isc_unique_key_violation
        || m_message.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"));
}
