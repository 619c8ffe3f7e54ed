// HostCall over the JNI helper: the lookup holds a local reference to the class until the call is done.
#include "engine/host_call.h"

#include <jni.h>

#include "engine/jni_helper.h"

namespace eng {

HostCall::HostCall(const char* className, const char* method, const char* signature)
    : info_(new JniMethodInfo()) {
    if (!JniHelper::getStaticMethodInfo(*info_, className, method, signature))
        *info_ = JniMethodInfo{};
}

HostCall::~HostCall() {
    if (info_->env && info_->classId)
        info_->env->DeleteLocalRef(info_->classId);
    delete info_;
}

bool HostCall::found() const {
    return info_->methodId != nullptr;
}

void HostCall::call() {
    if (!found())
        return;
    info_->env->CallStaticVoidMethod(info_->classId, info_->methodId);
    JniHelper::clearException(info_->env);
}

void HostCall::call(const std::string& text) {
    if (!found())
        return;
    if (jstring arg = JniHelper::newString(info_->env, text)) {
        info_->env->CallStaticVoidMethod(info_->classId, info_->methodId, arg);
        JniHelper::clearException(info_->env);
        info_->env->DeleteLocalRef(arg);
    }
}

} // namespace eng
