// TutoSubtitlesPlayer: a flag's subtitles. StartdisplayingSubs (started by the flag when it
// becomes active) shows each subtitle through the helper at its m_Delay, in seconds of game time
// from the start: the delays are offsets from the start, not gaps, and two equal delays show
// their texts one frame apart. Starting again stops the running subtitles first.
#pragma once

#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/runtime/Coroutine.h"

class TutorialHelper;

struct Subtitle {
    static void Reflect(platform::Registrar<Subtitle>& r);
    float m_Delay = 0;
    std::string m_Text;
};

class TutoSubtitlesPlayer : public platform::Component {
  public:
    static void Reflect(platform::Registrar<TutoSubtitlesPlayer>& r);

    platform::Ref<TutorialHelper> m_Helper;
    std::vector<Subtitle> m_Subtitles;

    void StartdisplayingSubs();

  private:
    platform::Routine Display();
    platform::Coroutine m_Running;
};
