// The three callbacks a screen implements (by multiple inheritance) to be wired to its scene file:
// members ("member": "title") handed to the screen, handler names of menu items resolved to its member
// functions, and one notification when the whole file is read and bound.
//
// The reader asks the owner given to readNodeGraphFromFile when it implements the interface, otherwise
// the root node of the file (a screen class that is itself the file's root class).
#pragma once

#include <string>

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/ref_ptr.h"

namespace eng {

class Node;
class NodeLoader;

class MemberBinder {
public:
    virtual ~MemberBinder() = default;
    // True when the member was handled (bound, or refused for its kind by ENG_BIND_MEMBER).
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

class HandlerResolver {
public:
    virtual ~HandlerResolver() = default;
    // The member function for a menu item's handler name, or null for none.
    virtual Handler onResolveHandler(Ref* target, const std::string& handlerName) = 0;
};

class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;
    // Once per read file, after every node is built, every member bound and every handler resolved.
    virtual void onNodeLoaded(Node* root, NodeLoader* loader) = 0;
};

// Binds `node` to `member` when it is a T; otherwise empties the member and logs the caller's place.
template <typename T, typename N>
void bindMember(RefPtr<T>& member, N* node, const char* file, const char* function, int line) {
    T* typed = dynamic_cast<T*>(node);
    member = typed;
    if (!typed)
        log("%s function:%s line:%d", file, function, line);
}

} // namespace eng

// For onAssignMember(Ref* target, const std::string& memberName, Node* node) (those parameter names):
// when the target is TARGET and the name is NAME, binds the node to the RefPtr<TYPE> MEMBER (retained) or,
// when the node is not a TYPE, leaves MEMBER empty and logs "<file> function:<function> line:<line>";
// either way the member counts as handled.
//     ENG_BIND_MEMBER(this, "title", eng::Label, title_);
#define ENG_BIND_MEMBER(TARGET, NAME, TYPE, MEMBER)                                                          \
    if (target == (TARGET) && memberName == (NAME)) {                                                        \
        ::eng::bindMember<TYPE>(MEMBER, node, __FILE__, __func__, __LINE__);                                 \
        return true;                                                                                         \
    }

// For onResolveHandler(Ref* target, const std::string& handlerName):
//     ENG_BIND_HANDLER(this, "pressBut", MenuLayer::pressBut);
#define ENG_BIND_HANDLER(TARGET, NAME, METHOD)                                                               \
    if (target == (TARGET) && handlerName == (NAME))                                                         \
        return ::eng::handler(&METHOD);
