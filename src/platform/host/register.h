// What the host calls once to bring the engine's modules up: each module's
// component types for the scene loader and the automation, its drive
// commands and checks, and the modules that fill a phase of the frame
// (app/wiring.cpp calls them in order). Components never call these.
#pragma once

namespace rookshot {

class DriveTable;
class TypeRegistry;
class World;

// -- Component types ---------------------------------------------------------------
void RegisterUiTypes(TypeRegistry& registry);       // widgets (ui)
void RegisterPhysicsTypes(TypeRegistry& registry);  // colliders, bodies (physics)
void RegisterAnimTypes(TypeRegistry& registry);     // Animation (anim)
void RegisterMediaTypes(TypeRegistry& registry);    // audio and rendering components
void RegisterPaymentTypes(TypeRegistry& registry);  // the payment sheet
void RegisterKitTypes(TypeRegistry& registry);      // the shooting kit

// -- Drive commands and checks ------------------------------------------------------
// press, tap (REF and X Y), text, alpha, sprite, colour, value, ux, uy.
void RegisterUiDrive(DriveTable& table);
// Gives the drive scripts' drawn(STYLE) its value.
void RegisterGuiDrive(DriveTable& table);
// `shoot [REF]` and `kill-all`.
void RegisterKitDrive(DriveTable& table);
// The audio and render checks (music, played, skybox...).
void RegisterMediaDrive(DriveTable& table);

// -- Phases of the frame --------------------------------------------------------------
// Gives `world` its physics world and sets its physics phase handler.
void InstallPhysics(World& world);
// One fixed step of `world`'s physics now (what the phase handler runs).
void StepPhysics(World& world);
// Makes the world's animation phase advance and sample every live Animation.
void InstallAnimation(World& world);
// What that phase runs; benchmarks call it directly.
void StepAnimation(World& world);

}  // namespace rookshot
