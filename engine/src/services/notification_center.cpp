// Observers kept in registration order; posts walk a snapshot so handlers may add and remove freely.
#include "engine/notification_center.h"

#include <algorithm>

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    static NotificationCenter* center = new NotificationCenter(); // outlives every target's destructor
    return *center;
}

void NotificationCenter::addObserver(Ref* target, Handler handler, const std::string& name, Ref* object) {
    if (!target || !handler)
        return;
    for (const auto& o : observers_)
        if (o->target == target && o->handler == handler && o->name == name)
            return;
    observers_.push_back(std::make_shared<Observer>(Observer{target, handler, name, object}));
}

void NotificationCenter::markRemoved(std::vector<std::shared_ptr<Observer>>::iterator from) {
    // A post in progress may still hold the removed entries; the flag keeps it from calling them.
    for (auto it = from; it != observers_.end(); ++it)
        (*it)->removed = true;
    observers_.erase(from, observers_.end());
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    markRemoved(std::stable_partition(observers_.begin(), observers_.end(), [&](const auto& o) {
        return !(o->target == target && o->name == name);
    }));
}

void NotificationCenter::removeAllObservers(Ref* target) {
    markRemoved(std::stable_partition(observers_.begin(), observers_.end(),
                                      [&](const auto& o) { return o->target != target; }));
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> hearing;
    for (const auto& o : observers_)
        if (o->name == name && (!object || !o->object || o->object == object))
            hearing.push_back(o);
    for (const auto& o : hearing) {
        if (o->removed)
            continue;
        (o->target->*(o->handler))(object ? object : o->object);
    }
}

} // namespace eng
