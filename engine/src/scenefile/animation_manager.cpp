// Playing a file's sequences: evaluating each keyframe track at the elapsed time and setting the value
// on its node; completion calls the callback once, and a start from inside it is left running.
#include "engine/animation_manager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/action.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/node.h"
#include "scenefile/scene_building.h"
#include "scenefile/scene_document.h"

namespace eng {
namespace {

using scenefile::Keyframe;
using scenefile::Track;
using scenefile::TrackProperty;

// Plays the keyframe sequences of a document on its nodes. Starting one resets the clock, applies
// the pose at time 0 and makes sure a driver action runs on the root; update() then advances the
// clock and applyAt() sets every track's value, as computed by valueAt(). At the end the final
// pose is set, the callback runs and the sequence named as next follows. The generation counter,
// raised by each start and stop, tells update() whether the callback has stepped in. Byte values
// are rounded to the nearest and clamped to 0..255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The key values at `time`: the first key before it, the last after it, eased between neighbours.
void valueAt(const Track& track, float time, float out[3], const Keyframe*& stepKey) {
    const auto& keys = track.keys;
    // Finds the first key strictly later than the time, so a key is in force from its exact moment
    // on. The keys must be sorted by time, and there must be at least one.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin() || next == keys.end()) {
        const Keyframe& k = next == keys.begin() ? keys.front() : keys.back();
        std::copy(k.v, k.v + 3, out);
        stepKey = &k;
        return;
    }
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    // The earlier key's ease shapes the whole span. Between keys at 1 and 3 seconds, time 1.5 is a
    // fraction of 0.25, so an unchanged fraction takes 10..20 to 12.5.
    const float e = scenefile::applyEase(a.ease, span > 0 ? (time - a.time) / span : 1);
    for (int i = 0; i < 3; ++i)
        out[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
    // Values that cannot be blended, such as sprite frames, hold the earlier key until the next
    // one is reached.
    stepKey = &a;
}

} // namespace

AnimationManager::AnimationManager(std::shared_ptr<const scenefile::SceneDocument> document, Node* root,
                                   std::vector<Node*> nodes)
    : document_(std::move(document)), root_(root) {
    nodes_.reserve(nodes.size());
    // Slot 0 stays null so that the document's node indexes still fit. The root is reached through
    // root_ instead: it holds this manager as its user object, and holding it back would make a
    // cycle.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes_.emplace_back(i == 0 ? nullptr : nodes[i]);
}

AnimationManager::~AnimationManager() = default;

AnimationManager* AnimationManager::fromNode(Node* root) {
    return root ? dynamic_cast<AnimationManager*>(root->getUserObject()) : nullptr;
}

bool AnimationManager::runAnimationsForSequenceNamed(const std::string& name) {
    const int index = document_->findSequence(name);
    if (index < 0) {
        log("AnimationManager: %s has no sequence \"%s\"", printable(document_->path, 4096).c_str(),
            printable(name).c_str());
        return false;
    }
    running_ = index;
    elapsed_ = 0;
    ++generation_;
    shown_ = index;
    // Forgetting the shown keys makes the first pose set every sprite frame, even when the same
    // sequence is restarted.
    shownFrameKeys_.assign(document_->sequences[index].tracks.size(), nullptr);
    applyAt(index, 0);
    scenefile::ensureAnimationDriver(root_, this, driver_);
    return true;
}

void AnimationManager::stopAnimations() {
    running_ = -1;
    // A stop made inside the completion callback must also keep the next sequence from starting.
    // The nodes stay in the pose they have.
    ++generation_;
}

const std::string& AnimationManager::getRunningSequenceName() const {
    static const std::string kNone;
    return running_ < 0 ? kNone : document_->sequences[running_].name;
}

float AnimationManager::getSequenceDuration(const std::string& name) const {
    const int index = document_->findSequence(name);
    if (index < 0) {
        log("AnimationManager: %s has no sequence \"%s\"", printable(document_->path, 4096).c_str(),
            printable(name).c_str());
        // Negative, so that an unknown name differs from a sequence of length 0.
        return -1;
    }
    return document_->sequences[index].duration;
}

std::vector<std::string> AnimationManager::getSequenceNames() const {
    std::vector<std::string> names;
    for (const auto& s : document_->sequences)
        names.push_back(s.name);
    return names;
}

const std::string& AnimationManager::getAutoPlaySequenceName() const {
    return document_->autoPlay;
}

void AnimationManager::setAnimationCompletedCallback(Ref* target, VoidHandler callback) {
    callbackTarget_ = target;
    callback_ = callback;
}

bool AnimationManager::isDriving() const {
    return running_ >= 0;
}

void AnimationManager::update(float dt) {
    if (running_ < 0)
        return;
    const scenefile::Sequence& seq = document_->sequences[running_];
    elapsed_ += dt;
    if (elapsed_ < seq.duration) {
        applyAt(running_, elapsed_);
        return;
    }
    // Time beyond the end is dropped: with a duration of 2, reaching 2.15 poses at 2, and a
    // following sequence starts at 0, not at 0.15.
    elapsed_ = seq.duration;
    applyAt(running_, seq.duration);
    // Cleared before the callback, which therefore sees no running sequence and can start one that
    // stays running.
    running_ = -1;
    const unsigned generation = generation_;
    // The callback may drop the tree: both stay alive until this call is over (the root last held, so
    // it goes first and lets go of this manager before keepAlive does).
    RefPtr<AnimationManager> keepAlive(this);
    RefPtr<Node> rootGuard(root_);
    if (callbackTarget_ && callback_)
        (callbackTarget_->*callback_)();
    if (generation == generation_ && !seq.next.empty())
        runAnimationsForSequenceNamed(seq.next);
}

int AnimationManager::findSequence(const std::string& name) const {
    return document_->findSequence(name);
}

void AnimationManager::poseAt(int index, float time) {
    if (index < 0 || static_cast<size_t>(index) >= document_->sequences.size())
        return;
    // Posing takes over from playback; otherwise the next update() would overwrite the pose.
    if (running_ >= 0)
        stopAnimations();
    if (shown_ != index) { // the frame keys shown belong to another sequence: every frame is set again
        shown_ = index;
        shownFrameKeys_.assign(document_->sequences[index].tracks.size(), nullptr);
    }
    applyAt(index, time);
}

void AnimationManager::applyAt(int sequence, float time) {
    const scenefile::Sequence& seq = document_->sequences[sequence];
    for (size_t t = 0; t < seq.tracks.size(); ++t) {
        const Track& track = seq.tracks[t];
        Node* node = track.node == 0 ? root_ : nodes_[track.node].get();
        if (!node)
            continue;
        float v[3];
        const Keyframe* key = nullptr;
        valueAt(track, time, v, key);
        switch (track.property) {
        case TrackProperty::Position:
            // The place is worked out again at each step from the parent's current size, or the
            // window's for a node without a parent, so a track follows a resize.
            scenefile::placeNode(node, document_->nodes[track.node], Vec2(v[0], v[1]),
                                 node->getParent() ? node->getParent()->getContentSize()
                                                   : Context::instance().getWinSize());
            break;
        case TrackProperty::Scale:
            node->setScale(v[0], v[1]);
            break;
        case TrackProperty::Rotation:
            node->setRotation(v[0]);
            break;
        case TrackProperty::Opacity:
            node->setOpacity(toByte(v[0]));
            break;
        case TrackProperty::Visible:
            // The blended value is cut at one half, so between keys 0 and 1 the node appears once
            // the eased fraction reaches 0.5.
            node->setVisible(v[0] >= 0.5f);
            break;
        case TrackProperty::Color:
            node->setColor(Color3B{toByte(v[0]), toByte(v[1]), toByte(v[2])});
            break;
        case TrackProperty::SpriteFrame:
            // Set only when the key changes: a missing frame logs once, not every frame.
            if (shownFrameKeys_[t] != key)
                scenefile::showSpriteFrame(node, key->frame, document_->path);
            shownFrameKeys_[t] = key;
            break;
        }
    }
}

} // namespace eng
