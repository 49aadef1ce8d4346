#pragma once
// Hears of every store an editor makes into the patch tables, so that each editor can
// show what another one changed (a state's new sprite in the thing editor's state
// labels, a weapon's new name in the state editor's filter list).
#include <QObject>

#include <cstdint>

// The tables an editor stores into, in the order of the editors.
enum class PatchTable { Things, States, Sounds, Strings, Weapons, Ammo, Cheats, Misc, Pars };

class PatchEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Entry `index` of `table` (-1: several or all of its entries) was stored by `source`;
    // names of things, weapons and ammo count as entries of their tables.
    void stored(PatchTable table, int32_t index, const QObject* source);

signals:
    void changed(PatchTable table, int32_t index, const QObject* source);
};
