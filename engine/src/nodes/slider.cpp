// Slider: value <-> bar geometry, and dragging.
#include "engine/slider.h"

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "engine/touch_dispatcher.h"

namespace eng {

namespace {
// A picture file when one exists under that name, else a sprite frame; empty names give null quietly.
Node* spriteNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    // A file wins over a sprite frame of the same name.
    if (FileUtils::instance().isFileExist(name))
        return Sprite::create(name);
    return Sprite::createWithSpriteFrameName(name);
}

} // namespace

// Built from picture files or sprite frame names.
Slider* Slider::create(const std::string& trackName, const std::string& progressName,
                       const std::string& thumbName) {
    Node* track = spriteNamed(trackName);
    Node* progress = spriteNamed(progressName);
    if (!track || !progress) {
        // A named picture or frame that failed was logged where it failed.
        if (trackName.empty() || progressName.empty())
            log("Slider: a track and a progress bar must be named");
        return nullptr;
    }
    return createWithNodes(track, progress, spriteNamed(thumbName));
}

Slider* Slider::createWithNodes(Node* track, Node* progress, Node* thumb) {
    return createNode<Slider>(track, progress, thumb);
}

bool Slider::init(Node* track, Node* progress, Node* thumb) {
    if (!track || !progress) {
        log("Slider: a track and a progress bar are needed");
        return false;
    }
    if (!Layer::init())
        return false;
    // Layer ignores its anchor by default; turning that off makes the slider's position its
    // centre.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    touchPriority_ = TouchDispatcher::kMenuPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // Ascending z orders put the progress bar over the track and the thumb over both.
    addChild(track_, 0);
    addChild(progress_, 1);
    if (thumb_)
        addChild(thumb_, 2);
    // Must come before layout(), which centres the bar and the thumb by this size.
    setContentSize(track_->getContentSize());
    track_->setAnchorPoint(Vec2(0, 0));
    track_->setPosition(Vec2(0, 0));
    progress_->setAnchorPoint(Vec2(0, 0.5f));
    if (thumb_)
        thumb_->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

// The progress bar is centred in the track; its span is the slider's range.
float Slider::barLeft() const {
    // A 200 wide track with a 180 wide bar leaves 10 on each side.
    return (size_.width - barWidth()) / 2;
}
float Slider::barWidth() const {
    // This is the unscaled width, so the geometry stays the same while layout() shrinks the bar.
    return progress_->getContentSize().width;
}

float Slider::getFraction() const {
    // An empty range counts as fraction 0 rather than dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}

void Slider::layout() {
    float fraction = getFraction();
    progress_->setPosition(Vec2(barLeft(), size_.height / 2));
    // The bar is anchored at its left edge, so scaling fills it from left to right.
    progress_->setScaleX(fraction);
    progress_->setVisible(fraction > 0);
    if (thumb_)
        thumb_->setPosition(Vec2(barLeft() + fraction * barWidth(), size_.height / 2));
}

void Slider::setMinimumValue(float value) {
    min_ = value;
    // A minimum above the maximum pulls the maximum along, which keeps the range valid for the
    // clamp in setValue.
    if (max_ < min_)
        max_ = min_;
    setValue(value_);
}

void Slider::setMaximumValue(float value) {
    max_ = value;
    if (min_ > max_)
        min_ = max_;
    setValue(value_);
}

// Setting a value from code moves the bar and thumb but doesn't call the handler; that happens in
// valueFromTouch.
void Slider::setValue(float value) {
    value_ = std::clamp(value, min_, max_);
    layout();
}

void Slider::setEnabled(bool enabled) {
    enabled_ = enabled;
    setTouchEnabled(enabled);
}

void Slider::setTarget(Ref* target, Handler handler) {
    target_ = target;
    handler_ = handler;
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!enabled_)
        return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    Vec2 local = convertTouchToNodeSpace(touch);
    // The thumb may stick out of the track: it is part of what can be grabbed.
    float padX = thumb_ ? thumb_->getContentSize().width / 2 : 0;
    float padY = thumb_ ? std::max(0.0f, (thumb_->getContentSize().height - size_.height) / 2) : 0;
    // With a 200 by 20 track and a 40 by 60 thumb both pads are 20, so the area starts at (-20,
    // -20) and measures 240 by 60.
    Rect area(-padX, -padY, size_.width + 2 * padX, size_.height + 2 * padY);
    if (!area.containsPoint(local))
        return false;
    // A press already moves the value to the finger, before any drag.
    valueFromTouch(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    valueFromTouch(touch);
}

void Slider::onTouchEnded(Touch* touch) {
    valueFromTouch(touch);
}

void Slider::valueFromTouch(Touch* touch) {
    float width = barWidth();
    // A bar without width has no positions to map, and the division below would fail.
    if (width <= 0)
        return;
    float x = convertTouchToNodeSpace(touch).x;
    // With the bar starting at 10 and 180 wide, x = 55 gives 0.25, which is 25 in a range of 0 to
    // 100. Touches beyond the ends stick to the minimum or maximum.
    float fraction = std::clamp((x - barLeft()) / width, 0.0f, 1.0f);
    float old = value_;
    setValue(min_ + fraction * (max_ - min_));
    // The handler runs when the value really changed, so holding still or dragging past an end
    // doesn't repeat the call.
    if (value_ != old && target_ && handler_) {
        // The handler may remove the slider or release its target, so both are held until it
        // returns.
        RefPtr<Node> keepSelf(this);
        RefPtr<Ref> keepTarget(target_);
        (target_->*handler_)(this);
    }
}

} // namespace eng
