// The shape of a standard kind's loader: make the node (from creation-time keys), then configure the
// keys that can be set on any node of the kind, which is also what a custom class of the kind gets.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/node_loader.h"

namespace eng::scenefile {

template <typename T> class KindLoader : public NodeLoader {
public:
    KindLoader(const char* kind, std::initializer_list<const char*> keys = {}) : kind_(kind), keys_(keys) {}

    Node* createNode(const NodeProperties& props) override {
        T* node = make(props);
        if (!node) {
            props.fail("type", std::string("the ") + kind_ + " could not be made");
            return nullptr;
        }
        return configure(node, props) ? node : nullptr;
    }
    bool applyProperties(Node* node, const NodeProperties& props) override {
        T* typed = dynamic_cast<T*>(node);
        if (!typed)
            return props.fail("class", std::string("the class does not make a ") + kind_);
        return configure(typed, props);
    }
    bool ownsProperty(std::string_view key) const override {
        return std::any_of(keys_.begin(), keys_.end(), [&](const char* k) { return key == k; });
    }

protected:
    virtual T* make(const NodeProperties&) {
        if constexpr (requires { T::create(); })
            return T::create();
        else
            return nullptr; // kinds without a plain create() make their nodes from their keys
    }
    virtual bool configure(T*, const NodeProperties&) { return true; }

    const char* kind_;
    std::vector<const char*> keys_;
};

} // namespace eng::scenefile
