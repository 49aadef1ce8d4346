#pragma once
// Hears of every store an editor makes into the patch tables, so that each editor can
// show what another one changed (a state's new sprite in the thing editor's state
// labels, a weapon's new name in the state editor's filter list).
#include "commands/PatchTable.h"

#include <QObject>

#include <cstdint>

class PatchEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Entry `index` of `table` (-1: several or all of its entries) was stored by `source`;
    // names of things, weapons and ammo count as entries of their tables.
    void stored(PatchTable table, int32_t index, const QObject* source);
    // The editor of `table` comes up showing entry `index` (-1: several): undo or redo
    // put it back (after announcing it as stored), or the user chose a complaint about it.
    void putBack(PatchTable table, int32_t index) { emit shown(table, index); }

signals:
    void changed(PatchTable table, int32_t index, const QObject* source);
    void shown(PatchTable table, int32_t index);
};
