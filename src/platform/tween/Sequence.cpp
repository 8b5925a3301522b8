/*
 * Turns the fluent sequence calls into timeline edits on the manager. Each method looks its record
 * up afresh, picks a start time from the record's duration or lastStart, and leaves validation and
 * placement to TweenManager. A handle that no longer names a sequence makes the call a no-op, yet
 * chaining still works.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace platform {

namespace {
// A non-null result also proves that a current manager exists, so callers use Current() without
// checking it again.
TweenRecord* SequenceRecord(TweenId id) {
    TweenManager* m = TweenManager::Current();
    TweenRecord* r = m ? m->Find(id) : nullptr;
    return r && r->IsSequence() ? r : nullptr;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddToSequence(*s, tween.id(), s->duration, false);
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddToSequence(*s, tween.id(), 0, true);
    return *this;
}

// lastStart is updated by each accepted addition, intervals included, so a Join after
// AppendInterval starts together with the gap.
Sequence& Sequence::Join(const Tween& tween) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddToSequence(*s, tween.id(), s->lastStart, false);
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddToSequence(*s, tween.id(), time, false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddIntervalToSequence(*s, seconds, false);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddIntervalToSequence(*s, seconds, true);
    return *this;
}

// Placed at the present end; later appends do not move it, but prepends do.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddCallbackToSequence(*s, s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (TweenRecord* s = SequenceRecord(m_Id))
        TweenManager::Current()->AddCallbackToSequence(*s, time, std::move(fn));
    return *this;
}

}  // namespace platform
