#pragma once

// The one place that includes the client library's interface; it defines many macros.
#include <firebird/Interface.h>

#include "DbError.h"

#include <QDate>
#include <QTime>

namespace fb {

// Every attachment and statement speaks SQL dialect 1, as the schema was written in.
constexpr int dialect = 1;

Firebird::IMaster *master();
Firebird::IUtil *util();

// A date and a time of day in the engine's form.
ISC_TIMESTAMP timestamp(QDate date, QTime time);

// Turns the client library's exception into ours, keeping its message and first code.
DbError toDbError(const Firebird::FbException &e);

// Runs f with a status wrapper that throws; client exceptions leave as DbError. The status
// object is reused: asking the library for a new one per call costs a tenth of an insert.
template<typename F> auto call(F &&f)
{
    thread_local Firebird::IStatus *status = master()->getStatus();
    status->init();
    Firebird::ThrowStatusWrapper wrapper(status);
    try {
        return f(&wrapper);
    } catch (const Firebird::FbException &e) {
        throw toDbError(e);
    }
}

} // namespace fb
