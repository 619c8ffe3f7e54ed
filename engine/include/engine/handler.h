// Target + member-function callbacks, the way the game wires buttons, notifications, animation
// completions and scheduled updates: a Ref-derived target and one of its member functions.
#pragma once

#include "engine/ref.h"

namespace eng {

using Handler = void (Ref::*)(Ref* sender); // menu items, notifications, call-backs with a sender
using VoidHandler = void (Ref::*)();        // animation completion, plain call-backs
using UpdateHandler = void (Ref::*)(float); // scheduled callbacks, given the elapsed time

// Converting a derived class's member function to the base form; the target is always that class.
template <typename T> Handler handler(void (T::*method)(Ref*)) {
    return static_cast<Handler>(method);
}
template <typename T> VoidHandler handler(void (T::*method)()) {
    return static_cast<VoidHandler>(method);
}
template <typename T> UpdateHandler handler(void (T::*method)(float)) {
    return static_cast<UpdateHandler>(method);
}

} // namespace eng
