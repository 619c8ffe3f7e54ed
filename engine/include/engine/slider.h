// A slider: a track, a progress bar drawn from the track's left as the value's fraction, and a thumb at
// the value's x. Enabled, it can be dragged and tells a target + handler (sender: the slider); disabled it
// is display-only (enemy life bars).
#pragma once

#include <string>

#include "engine/handler.h"
#include "engine/layer.h"

namespace eng {

class Slider : public Layer {
public:
    // Pictures by file name, or sprite frame names when no such picture exists; an empty thumb name means
    // no thumb. Null (and a log line) when the track or the progress cannot be made.
    static Slider* create(const std::string& trackName, const std::string& progressName,
                          const std::string& thumbName = "");
    // From nodes (sprites, usually); the thumb may be null.
    static Slider* createWithNodes(Node* track, Node* progress, Node* thumb);
    bool init(Node* track, Node* progress, Node* thumb);
    using Layer::init;

    void setMinimumValue(float value);
    void setMaximumValue(float value);
    float getMinimumValue() const { return min_; }
    float getMaximumValue() const { return max_; }
    // Clamped to [min, max].
    void setValue(float value);
    float getValue() const { return value_; }
    // 0..1 along the bar.
    float getFraction() const;

    // Disabled: no touches (display only).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Called after the user moved the value.
    void setTarget(Ref* target, Handler handler);

    Node* getTrack() const { return track_; }
    Node* getProgress() const { return progress_; }
    Node* getThumb() const { return thumb_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override {}

    Slider() = default;

private:
    void layout();
    void valueFromTouch(Touch* touch);
    float barLeft() const;
    float barWidth() const;

    Node* track_ = nullptr; // children, kept by the tree
    Node* progress_ = nullptr;
    Node* thumb_ = nullptr;
    float min_ = 0, max_ = 1, value_ = 0;
    bool enabled_ = true;
    Ref* target_ = nullptr; // not retained: usually the screen that owns the slider
    Handler handler_ = nullptr;
};

} // namespace eng
