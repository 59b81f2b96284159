#include "FirebirdApi.h"

#include "EmbeddedEngine.h"

namespace fb {

Firebird::IMaster *master()
{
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

DbError toDbError(const Firebird::FbException &e)
{
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const intptr_t *errors = e.getStatus()->getErrors();
    const long code = errors && errors[0] == isc_arg_gds ? long(errors[1]) : 0;
    return DbError(QString::fromUtf8(buffer), code);
}

} // namespace fb

bool DbError::isUniqueViolation() const
{
    return m_code == isc_unique_key_violation
        || m_message.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"));
}
