// One call from the game into a static method of the host application, without JNI types: look the
// method up, then call it with no argument or with one text. Without a host (the desktop) or without the
// method, found() is false and a call does nothing, so the host simply does not get it.
#pragma once

#include <string>

namespace eng {

struct JniMethodInfo;

class HostCall {
public:
    // className as the host spells it ("com/example/Host"); signature "()V" or "(Ljava/lang/String;)V".
    HostCall(const char* className, const char* method, const char* signature);
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    bool found() const;
    // A "()V" method. A Java exception it throws is cleared.
    void call();
    // A "(Ljava/lang/String;)V" method; the text goes over as UTF-8 made safe. No call at all when the
    // host could not make the string: its methods never expect null.
    void call(const std::string& text);

private:
    JniMethodInfo* info_;
};

} // namespace eng
