/*
 * Registers the compiled-in resource set once, whichever thread asks first.
 */
#include "platform/BuiltinResources.h"

#include <QtCore/qglobal.h>

#include <mutex>

void initBuiltinResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(builtin); });
}
