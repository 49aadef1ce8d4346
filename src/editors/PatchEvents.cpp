/*
 * Relays each report of a store as changed, its arguments untouched.
 */
#include "editors/PatchEvents.h"

void PatchEvents::stored(PatchTable table, int32_t index, const QObject* source) {
    emit changed(table, index, source);
}
