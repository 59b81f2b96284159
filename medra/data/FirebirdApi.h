#pragma once

// The one place that includes the client library's interface; it defines many macros.
#include <firebird/Interface.h>

#include "DbError.h"

namespace fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns the client library's exception into ours, keeping its message and first code.
DbError toDbError(const Firebird::FbException &e);

// Runs f with a status wrapper that throws; client exceptions leave as DbError.
template<typename F>
auto call(F &&f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Disposer
    {
        Firebird::ThrowStatusWrapper &s;
        ~Disposer() { s.dispose(); }
    } disposer{status};
    try {
        return f(&status);
    } catch (const Firebird::FbException &e) {
        throw toDbError(e);
    }
}

}  // namespace fb
