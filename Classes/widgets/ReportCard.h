// A battle's report card over a screen: a title, rows of a name and a figure, two rows of pictures with
// counts, and a bar chart of pictures and numbers the card draws, with an "again" and (when given) a
// "next" button. A tap on the card closes it; a small button opens it again. The words, pictures and
// what the buttons do are the screen's to give.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/ref_ptr.h"

struct ReportCardContent {
    std::string title;
    bool good = false; // a victory: the title in gold
    std::vector<std::pair<std::string, std::string>> rows;
    struct Faces {
        std::string label;
        std::vector<std::pair<std::string, int>> faces; // sprite frame, count
    };
    Faces first, second;
    std::vector<std::pair<std::string, int>> bars; // sprite frame under the bar, value
    std::function<void()> again, next;             // next empty: no next button
};

class ReportCard : public eng::Node {
public:
    // Adds the card's opener to `screen`, and the card too when `openNow`.
    static ReportCard* attach(eng::Node* screen, ReportCardContent content, bool openNow);
    static ReportCard* current();

    ReportCard() = default; // public for createNode; use attach()
    ~ReportCard() override;

    bool cardShown() const { return card_ != nullptr; }
    // The small button that opens the card again (hidden while the card is up).
    const eng::MenuItemImage* opener() const { return open_.get(); }
    void pressOpen(eng::Ref* sender);
    void pressClose(eng::Ref* sender);
    void pressAgain(eng::Ref* sender);
    void pressNext(eng::Ref* sender);

private:
    void openCard();
    void addFigures(eng::Node* card) const;
    void addChart(eng::Node* card) const;
    void addButtons(eng::Node* card);
    void closeCard();

    ReportCardContent content_;
    eng::RefPtr<eng::Menu> menu_;
    eng::RefPtr<eng::MenuItemImage> open_;
    eng::RefPtr<eng::Node> card_;
    eng::RefPtr<eng::Node> dim_; // behind the card while it is open
};
