// The static fields that more than one file of the game reads or writes:
// the state of a run that outlives a scene load. Each stays on its owner's
// class; this is where to look before touching one. ResetGameState
// (app/game_state.cpp) returns every writable one below to its
// new-process value, so it is left out of "written by".
//
//   static, under its owner's header     W: written by, R: read by
//   gameplay/dummy_target.h
//     DummyTarget::noOfDeath             W DummyTarget (a crow dies), GameController (set-up)
//                                        R GamePlayBtnHandler (win), KillLabel, autopilot
//     DummyTarget::TotalNoOfCrow         W GameController (set-up: the level's crows)
//                                        R DummyTarget, GamePlayBtnHandler (win), KillLabel, autopilot
//     DummyTarget::score                 W DummyTarget (a hit), FireButtonScript, GameEnd, Levels
//                                        R FireButtonScript, gui (score overlay)
//   gameplay/game_controller.h
//     GameController::instance           W GameController (creation)
//                                        R LoadLevel_splashScript (set-up, menu), GamePlayBtnHandler
//     GameController::isAdshow           W GameController (creation, from "RemoveAds")
//                                        R GamePlayBtnHandler
//   gameplay/game_play_btn_handler.h
//     GamePlayBtnHandler::isPause        W GamePlayBtnHandler, GameController (set-up)
//                                        R GamePlayBtnHandler, WindAmbience
//     GamePlayBtnHandler::isFail         W GamePlayBtnHandler (time out), GameController
//                                        R GamePlayBtnHandler, autopilot
//     GamePlayBtnHandler::isComplete     W GamePlayBtnHandler (win), GameController
//                                        R GamePlayBtnHandler, autopilot
//     GamePlayBtnHandler::isCompleteLast W GamePlayBtnHandler (win of the last level)
//                                        R GamePlayBtnHandler, autopilot
//     GamePlayBtnHandler::isRectWork     W GamePlayBtnHandler, GameController, MenuController
//                                        R GamePlayBtnHandler, kit hooks (fire gate), autopilot
//     GamePlayBtnHandler::TotalTimeGiven W GameController (set-up), GamePlayBtnHandler (count down)
//                                        R GamePlayBtnHandler, autopilot
//   gameplay/run_stats.h
//     RunStats::shots, hits, headShots   W RunStats (shots seen, NoteStrike from Hit_Body, Hit_Head,
//                                          DummyTarget), GameController (set-up: 0)
//                                        R RunStats (the win)
//     RunStats::last* (the last win)     W RunStats (the win, from GamePlayBtnHandler::missionComplete)
//                                        R WinPanelStars, autopilot
//   frontend/: load_level_splash_script.h, menu_controller.h, static_game_value.h
//     LoadLevel_splashScript::instance   W LoadLevel_splashScript (start)
//                                        R GameController (back to the menu)
//     MenuController::selectedLevel      W MenuController (level button), lockUnlockLevels, GamePlayBtnHandler (next)
//                                        R MenuController, lockUnlockLevels, GamePlayBtnHandler (unlock, restart)
//     staticGameValue::UnlockLevel       W staticGameValue (creation), GamePlayBtnHandler (unlock)
//                                        R MenuController (play button), GamePlayBtnHandler
//   audio/: my_audio_settings.h, play_sound.h
//     MyAudioSettings::soundEffects      W MyAudioSettings (first start, toggle)
//                                        R PlaySound, MenuController, kit hooks, WindAmbience
//     MyAudioSettings::background        W MyAudioSettings (first start, toggle)
//                                        R PlaySound, MenuController
//     PlaySound::instance                W PlaySound (creation)
//                                        R DummyTarget, GameController, MenuController
//     PlaySound::audioEffect             W PlaySound (creation)
//                                        R MyAudioSettings
//   ads/ads_manager.h
//     AdsManager::BannerAtTop            W AdInitialization
//                                        R AdsManager
//     AdsManager::isAdmobInit            W AdsManager (start-up)
//                                        R AdsManager
//   legacy/: fire_button_script.h, score_overlay.h
//     FireButtonScript::levelTemp        W FireButtonScript, Levels (level chosen)
//                                        R FireButtonScript
//     gui::instance                      W gui (creation)
//                                        R gui_main
#pragma once
