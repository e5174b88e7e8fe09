// The static fields that more than one file of the game reads or writes:
// the state of a run that outlives a scene load. Each stays on its owner's
// class; this is where to look before touching one. ResetGameState
// (app/game_state.cpp) returns every writable one below to its
// new-process value, so it is left out of "written by".
//
//   static                                owner file                        written by                                          read by
//   DummyTarget::noOfDeath                gameplay/dummy_target.h           DummyTarget (a crow dies), GameController (set-up)  GamePlayBtnHandler (win), KillLabel, autopilot
//   DummyTarget::TotalNoOfCrow            gameplay/dummy_target.h           GameController (set-up: the level's crows)          DummyTarget, GamePlayBtnHandler (win), KillLabel, autopilot
//   DummyTarget::score                    gameplay/dummy_target.h           DummyTarget (a hit), FireButtonScript, GameEnd, Levels  FireButtonScript, gui (score overlay)
//   GameController::instance              gameplay/game_controller.h        GameController (creation)                           LoadLevel_splashScript (set-up, menu), GamePlayBtnHandler
//   GameController::isAdshow              gameplay/game_controller.h        GameController                                      GameController, GamePlayBtnHandler
//   GamePlayBtnHandler::isPause           gameplay/game_play_btn_handler.h  GamePlayBtnHandler, GameController (set-up)         GamePlayBtnHandler, WindAmbience
//   GamePlayBtnHandler::isFail            gameplay/game_play_btn_handler.h  GamePlayBtnHandler (time out), GameController       GamePlayBtnHandler, autopilot
//   GamePlayBtnHandler::isComplete        gameplay/game_play_btn_handler.h  GamePlayBtnHandler (win), GameController            GamePlayBtnHandler, autopilot
//   GamePlayBtnHandler::isCompleteLast    gameplay/game_play_btn_handler.h  GamePlayBtnHandler (win of the last level)          GamePlayBtnHandler, autopilot
//   GamePlayBtnHandler::isRectWork        gameplay/game_play_btn_handler.h  GamePlayBtnHandler, GameController, MenuController  GamePlayBtnHandler, kit hooks (fire allowed), autopilot
//   GamePlayBtnHandler::TotalTimeGiven    gameplay/game_play_btn_handler.h  GameController (set-up), GamePlayBtnHandler (count down)  GamePlayBtnHandler, autopilot
//   LoadLevel_splashScript::instance      frontend/load_level_splash_script.h  LoadLevel_splashScript (start)               GameController (back to the menu)
//   MenuController::selectedLevel         frontend/menu_controller.h        MenuController (level button), LockUnlockLevels, GamePlayBtnHandler (next level)  MenuController, LockUnlockLevels, GamePlayBtnHandler (unlock, set-up)
//   staticGameValue::UnlockLevel          frontend/static_game_value.h      staticGameValue (creation), GamePlayBtnHandler (unlock)  MenuController (level buttons), GamePlayBtnHandler
//   MyAudioSettings::soundEffects         audio/my_audio_settings.h         MyAudioSettings (first start, toggle)               PlaySound, MenuController, kit hooks, WindAmbience
//   MyAudioSettings::background           audio/my_audio_settings.h         MyAudioSettings (first start, toggle)               PlaySound, MenuController
//   PlaySound::instance                   audio/play_sound.h                PlaySound (creation)                                DummyTarget, GameController, MenuController
//   PlaySound::audioEffect                audio/play_sound.h                PlaySound (creation)                                MyAudioSettings
//   AdsManager::BannerAtTop               ads/ads_manager.h                 AdInitialization                                    AdsManager
//   AdsManager::isAdmobInit               ads/ads_manager.h                 AdsManager (start-up)                               AdsManager
//   FireButtonScript::levelTemp           legacy/fire_button_script.h       FireButtonScript, Levels (level chosen)             FireButtonScript
//   gui::instance                         legacy/score_overlay.h            gui (creation)                                      gui_main
#pragma once
