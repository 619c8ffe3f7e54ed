// The last battle's report on the stage list: shown once when the list opens after a battle (a tap on the
// card closes it) and again from a button until the next battle. It says won or lost, waves survived,
// enemies stopped and escaped (by picture), coins earned and spent, each tower's kills as a bar chart,
// and offers the stage again and, when it is open, the next one.
#pragma once

#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

class StageReportCard : public eng::Node {
public:
    // Adds the report (card or button) over the stage list `screen`; nothing before any battle ended.
    static void attach(eng::Node* screen);
    static StageReportCard* current();

    StageReportCard() = default; // public for createNode; use attach()
    ~StageReportCard() override;

    bool cardShown() const { return card_ != nullptr; }
    void pressOpen(eng::Ref* sender);
    void pressClose(eng::Ref* sender);
    void pressAgain(eng::Ref* sender);
    void pressNext(eng::Ref* sender);
    // The stage the next button starts, or -1 when it is not open.
    static int nextStage();

private:
    void openCard();
    void closeCard();
    void play(int stage);

    eng::RefPtr<eng::Menu> menu_;
    eng::RefPtr<eng::MenuItemImage> open_;
    eng::RefPtr<eng::Node> card_;
};
