#include "app/wiring.h"

#include "app/drive_modules.h"
#include "app/game_state.h"
#include "app/game_types.h"
#include "content/content.h"
#include "game/texts.h"
#include "platform/ads.h"
#include "platform/anim.h"
#include "platform/application.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/host/automation.h"
#include "platform/host/event_system.h"
#include "platform/host/frame.h"
#include "platform/host/gui_pass.h"
#include "platform/host/register.h"
#include "platform/host/service_clock.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/main_loop.h"
#include "platform/payment.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace rookshot {

void RegisterEverything(const RegisterOptions& options) {
  // The tables refuse a second filling (the drive modules wrap `tap`).
  static const bool tables = [] {
    RegisterAllTypes(TypeRegistry::Get());  // engine types, then the game's: all the scenes name
    DriveTable& drive = DriveTable::Global();
    RegisterUiDrive(drive);       // ui: widget taps and checks
    RegisterGuiDrive(drive);      // gui: immediate-mode controls
    RegisterKitDrive(drive);      // kit: look, aim and fire
    RegisterMediaDrive(drive);    // audio and render checks
    RegisterDriveModules(drive);  // app: input, services, the game's own checks
    return true;
  }();
  (void)tables;
  // The immediate-mode GUI's font carries the Chinese of the words it draws.
  static const bool glyphs = [] {
    for (const char* word : texts::kGuiWords) {
      if (const texts::Entry* entry = texts::Find(word)) GuiPass::AddWideGlyphs(entry->chinese);
    }
    return true;
  }();
  (void)glyphs;
  // The content benchmark clears the asset set when it is done.
  if (options.content && Assets::Find(Mesh::kKind, "crow_body") == nullptr) content::RegisterAll();
  InstallGameHooks();  // kit: the game's gates on look and fire
}

void InstallFrame(World& world, const FrameOptions& options) {
  // kInput: an interstitial on show takes every touch and key until its
  // close control is tapped (ads SDK).
  AdsSdk::TakeInputWhileShown();
  InstallPhysics(world);    // kPhysics: fixed steps, pair events (physics)
  InstallAnimation(world);  // kAnimation: clips and cross-fades (anim)
  if (options.gui) {
    // kGui: UI events and drawing (ui), then every OnGUI (gui).
    world.SetPhaseHandler(FramePhase::kGui, [&world] {
      UiUpdate(world);
      GuiPass::Run(world);
    });
  }
  // kFrameEnd: progress and money reach the store with the frame that
  // changed them, in one transaction (prefs).
  if (options.saveEachFrame) world.SetPhaseHandler(FramePhase::kFrameEnd, [] { Prefs::Save(); });
}

void ResetProcessState(ResetDepth depth) {
  const bool exit = depth >= ResetDepth::kExit;
  const bool process = depth >= ResetDepth::kProcess;
  // The services' workers stop first: their handlers write the game's statics.
  if (exit) AdsSdk::Reset();                       // ads: pending events, configuration, live ads
  if (exit) PaymentProvider::Reset();              // payment: pending results, the ledger closed
  if (exit) Prefs::Install(nullptr);               // prefs: the last save waits out another program's lock
  ResetGameState();                                // game: every shared static and the kit's look
  Time::timeScale = 1;                             // time: a slow-motion shot cut short leaves none
  if (process) Time::Reset();                      // time: the clock the services' timers count on
  Input::Reset();                                  // input: queued and held keys, touches, pointers
  EventSystem::Get().Reset();                      // ui: selection and pointer presses
  if (process) Input::SetModalCapture({});         // input: nothing holds it (InstallFrame gives it the ads)
  if (process) Audio::Reset();                     // audio: a fresh headless device, no music source
  if (process) RenderSettings::Reset();            // render: fog, light and skybox defaults
  if (process) Application::Reset();               // application: not quitting, not headless, no opener
  if (process) MainLoop::Clear();                  // main loop: no queued calls
  if (process) ServiceClock::UseGameClock(false);  // services answer on the real clock
}

}  // namespace rookshot
