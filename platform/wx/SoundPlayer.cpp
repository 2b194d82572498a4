#include "platform/wx/SoundPlayer.h"

#ifdef KES_HAVE_CANBERRA
#include <canberra.h>
#elif defined(__WXMSW__)
#include "platform/WindowsApi.h"
#endif

namespace {

// Every event sound has this id, so that a new one can cut the one playing.
constexpr uint32_t EVENT_SOUND_ID = 1;

} // namespace

CSoundPlayer::CSoundPlayer() = default;

CSoundPlayer::~CSoundPlayer() {
#ifdef KES_HAVE_CANBERRA
    if (context) ca_context_destroy(static_cast<ca_context *>(context));
#endif
}

void CSoundPlayer::Play(const std::filesystem::path &file) {
#ifdef KES_HAVE_CANBERRA
    if (failed) return;
    if (!context) {
        ca_context *created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            failed = true;
            return;
        }
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Kesto", CA_PROP_APPLICATION_ID, "kes", nullptr);
        if (ca_context_open(created) != CA_SUCCESS) {
            // No sound system or device: stay silent for the rest of the run.
            ca_context_destroy(created);
            failed = true;
            return;
        }
        context = created;
    }
    auto *ca = static_cast<ca_context *>(context);
    ca_context_cancel(ca, EVENT_SOUND_ID);
    ca_context_play(ca, EVENT_SOUND_ID, CA_PROP_MEDIA_FILENAME, file.c_str(), nullptr);
#elif defined(__WXMSW__)
    // The system's player: a new sound cuts the one playing; without a device nothing plays and nothing is said.
    (void)failed;
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
#else
    (void)file;
    (void)failed;
#endif
}

CSoundPlayer &TheSoundPlayer() {
    static CSoundPlayer player;
    return player;
}
