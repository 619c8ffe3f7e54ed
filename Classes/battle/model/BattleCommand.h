// What a player (a touch, a key, a script) asks of a battle, as plain data: the input turns its touches
// into these and hands them to the battle, which applies them between ticks. One record for every
// kind; the fields a kind does not use keep their defaults.
#pragma once

enum class BattleCommandKind {
    Build,   // a tower of `towerKind` on the path-table cell (`col`, `row` from the bottom)
    Upgrade, // the tower `unitId` one level up
    Sell,    // the tower `unitId` sold
    Pause,   // the battle stands still (the pause panel drops in)
    Resume,  // ... and goes on
    Leave,   // the player asks to leave the battle
    Speed,   // frames run `speed` fixed steps each (1..3)
    Undo,    // the last build, upgrade or sale taken back at full value (one level, while it may be)
};

// The kind's name, as logs and scripts spell it ("build", "upgrade", ...).
constexpr const char* battleCommandName(BattleCommandKind kind) {
    switch (kind) {
    case BattleCommandKind::Build:
        return "build";
    case BattleCommandKind::Upgrade:
        return "upgrade";
    case BattleCommandKind::Sell:
        return "sell";
    case BattleCommandKind::Pause:
        return "pause";
    case BattleCommandKind::Resume:
        return "resume";
    case BattleCommandKind::Leave:
        return "leave";
    case BattleCommandKind::Speed:
        return "speed";
    case BattleCommandKind::Undo:
        return "undo";
    }
    return "unknown";
}

struct BattleCommand {
    BattleCommandKind kind = BattleCommandKind::Pause;
    int towerKind = -1; // Build: the tower kind (0..6)
    int col = -1;       // Build: the cell's column
    int row = -1;       // Build: the cell's row, counted from the bottom as the path table counts
    int unitId = -1;    // Upgrade, Sell: the tower's unit id
    int speed = 0;      // Speed: the steps a frame

    static constexpr BattleCommand build(int towerKind, int col, int row) {
        BattleCommand c;
        c.kind = BattleCommandKind::Build;
        c.towerKind = towerKind;
        c.col = col;
        c.row = row;
        return c;
    }
    static constexpr BattleCommand upgrade(int unitId) { return onUnit(BattleCommandKind::Upgrade, unitId); }
    static constexpr BattleCommand sell(int unitId) { return onUnit(BattleCommandKind::Sell, unitId); }
    static constexpr BattleCommand pause() { return of(BattleCommandKind::Pause); }
    static constexpr BattleCommand resume() { return of(BattleCommandKind::Resume); }
    static constexpr BattleCommand leave() { return of(BattleCommandKind::Leave); }
    static constexpr BattleCommand undo() { return of(BattleCommandKind::Undo); }
    static constexpr BattleCommand setSpeed(int speed) {
        BattleCommand c = of(BattleCommandKind::Speed);
        c.speed = speed;
        return c;
    }

    // visit(name, value) for the kind and every field, in the order above (a log line, a replay file).
    template <typename Self, typename Visitor> static void forEachField(Self& command, Visitor&& visit) {
        visit("kind", command.kind);
        visit("towerKind", command.towerKind);
        visit("col", command.col);
        visit("row", command.row);
        visit("unitId", command.unitId);
        visit("speed", command.speed);
    }
    template <typename Visitor> void forEachField(Visitor&& visit) const { forEachField(*this, visit); }
    template <typename Visitor> void forEachField(Visitor&& visit) { forEachField(*this, visit); }

    friend constexpr bool operator==(const BattleCommand&, const BattleCommand&) = default;

private:
    static constexpr BattleCommand of(BattleCommandKind kind) {
        BattleCommand c;
        c.kind = kind;
        return c;
    }
    static constexpr BattleCommand onUnit(BattleCommandKind kind, int unitId) {
        BattleCommand c = of(kind);
        c.unitId = unitId;
        return c;
    }
};
