// Sequence: a timeline of tweens, intervals and callbacks, driven as one tween.
//
// Tweens added to a sequence belong to it: they no longer run on their own, are controlled only
// through the sequence, and die with it. A tween can be added only before it has started and
// before the sequence has started (later additions are refused with a warning). A nested tween's
// delay is part of its span on the timeline; a nested tween that loops forever plays once.
//
// The sequence's own ease (Linear unless set) shapes the time of the whole timeline; its loops
// replay the timeline (Restart and Incremental: from the start values; Yoyo: backwards).
// Callbacks and nested tweens' callbacks fire when the timeline passes them going forward.
// A nested tween whose target is destroyed is killed and skipped; the sequence carries on.
#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public detail::TweenControls<Sequence> {
  public:
    using TweenControls::TweenControls;

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start; everything else moves later by the tween's span.
    Sequence& Prepend(const Tween& tween);
    // At the same time as the last tween, callback or interval added.
    Sequence& Join(const Tween& tween);
    // At `time` seconds from the start of the timeline (the timeline grows if needed).
    Sequence& Insert(float time, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

    // The sequence as a plain tween handle, to nest it in another sequence.
    operator Tween() const { return Tween(m_Id); }
};

extern template class detail::TweenControls<Sequence>;

}  // namespace platform
