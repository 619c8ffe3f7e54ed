// Named broadcasts between parts of the game that do not know each other: observers register a target and
// one of its member functions under a name; a post calls every observer of that name.
//
// Objects: an observer registered with an object hears posts of its name that carry that object or no
// object; one registered without an object hears every post of its name. The handler receives the post's
// object, or the observer's own object when the post carries none.
//
// Targets are not retained: a target removes itself (removeAllObservers) before it is destroyed. Posting,
// adding and removing are for the main thread; observers added or removed during a post are safe (an
// observer removed during a post is not called afterwards; one added during a post hears the next post).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/handler.h"

namespace eng {

class NotificationCenter {
public:
    static NotificationCenter& instance();

    // A second registration with the same target, handler and name is ignored.
    void addObserver(Ref* target, Handler handler, const std::string& name, Ref* object = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    void removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    size_t getObserverCount() const { return observers_.size(); }

private:
    struct Observer {
        Ref* target;
        Handler handler;
        std::string name;
        Ref* object;
        bool removed = false;
    };
    void markRemoved(std::vector<std::shared_ptr<Observer>>::iterator from);

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace eng
