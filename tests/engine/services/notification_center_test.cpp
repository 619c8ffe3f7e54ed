// Who hears which post, duplicate registrations, and changes to the observers while a post runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/notification_center.h"

using eng::NotificationCenter;
using eng::Ref;

namespace {

// A target that records what it heard; it removes itself from the centre when destroyed.
class Listener : public Ref {
public:
    explicit Listener(std::vector<std::string>* journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    ~Listener() override { NotificationCenter::instance().removeAllObservers(this); }

    void heard(Ref* sender) {
        senders.push_back(sender);
        if (journal_)
            journal_->push_back(name_);
        if (auto once = onHear) // a copy: the callback may replace itself
            once();
    }
    void heardToo(Ref*) { ++otherCalls; }

    std::vector<Ref*> senders;
    int otherCalls = 0;
    std::function<void()> onHear;

private:
    std::vector<std::string>* journal_;
    std::string name_;
};

class Thing : public Ref {};

class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter& center = NotificationCenter::instance();
    const eng::Handler heard = eng::handler(&Listener::heard);
    const eng::Handler heardToo = eng::handler(&Listener::heardToo);
    std::vector<std::string> journal;
    size_t before = center.getObserverCount();
};

TEST_F(NotificationCenterTest, ObjectsDecideWhoHearsAndWhatTheyGet) {
    Thing* x = new Thing();
    Thing* y = new Thing();
    {
        Listener any(&journal, "any"), onX(&journal, "onX"), onY(&journal, "onY");
        center.addObserver(&any, heard, "wave");
        center.addObserver(&onX, heard, "wave", x);
        center.addObserver(&onY, heard, "wave", y);

        center.postNotification("wave");
        EXPECT_EQ(journal, (std::vector<std::string>{"any", "onX", "onY"})); // registration order
        EXPECT_EQ(any.senders.back(), nullptr);
        EXPECT_EQ(onX.senders.back(), x); // no object in the post: the observer's own
        EXPECT_EQ(onY.senders.back(), y);

        journal.clear();
        center.postNotification("wave", x);
        EXPECT_EQ(journal, (std::vector<std::string>{"any", "onX"}));
        EXPECT_EQ(any.senders.back(), x);

        journal.clear();
        center.postNotification("other", x);
        center.postNotification("Wave");
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(center.getObserverCount(), before); // the destructors removed themselves
    x->release();
    y->release();
}

TEST_F(NotificationCenterTest, RegistrationAndRemoval) {
    Listener a(&journal, "a"), b(&journal, "b");
    center.addObserver(&a, heard, "n");
    center.addObserver(&a, heard, "n");     // same target, handler and name: ignored
    center.addObserver(&a, heard, "n", &b); // also the same registration, whatever the object
    center.addObserver(&a, heardToo, "n");
    center.addObserver(&a, heard, "m");
    center.addObserver(&b, heard, "n");
    center.addObserver(nullptr, heard, "n");
    center.addObserver(&b, nullptr, "n");
    EXPECT_EQ(center.getObserverCount(), before + 4);

    center.postNotification("n");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.otherCalls, 1);

    center.removeObserver(&a, "n"); // both of a's handlers for "n", not "m", not b's
    journal.clear();
    center.postNotification("n");
    center.postNotification("m");
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.otherCalls, 1);

    center.removeAllObservers(&a);
    center.removeObserver(&a, "never registered");
    EXPECT_EQ(center.getObserverCount(), before + 1);
}

TEST_F(NotificationCenterTest, ChangesDuringAPost) {
    Listener first(&journal, "first"), third(&journal, "third"), late(&journal, "late");
    Listener* doomed = new Listener(&journal, "doomed");
    center.addObserver(&first, heard, "go");
    center.addObserver(doomed, heard, "go");
    center.addObserver(&third, heard, "go");
    // The first observer destroys the second (which removes itself), removes itself, adds a late one and
    // posts again from inside the post.
    first.onHear = [&] {
        first.onHear = nullptr;
        doomed->release();
        center.removeObserver(&first, "go");
        center.addObserver(&late, heard, "go");
        center.postNotification("go");
    };
    center.postNotification("go");
    // Inner post: third and late; then the outer post goes on with third only.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "third", "late", "third"}));

    journal.clear();
    center.postNotification("go");
    EXPECT_EQ(journal, (std::vector<std::string>{"third", "late"}));
}

TEST_F(NotificationCenterTest, ObserverRemovingItselfAndOthersOfTheSameTarget) {
    Listener a(&journal, "a");
    center.addObserver(&a, heard, "go");
    center.addObserver(&a, heardToo, "go");
    a.onHear = [&] { center.removeAllObservers(&a); };
    center.postNotification("go");
    center.postNotification("go");
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(a.otherCalls, 0);
    EXPECT_EQ(center.getObserverCount(), before);
}

} // namespace
