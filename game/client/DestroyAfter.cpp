/*
 * Hands the wait to the scene's delayed Destroy, so no per-frame countdown runs here.
 */
#include "game/client/DestroyAfter.h"

#include "engine/core/FieldTable.h"
#include "engine/core/Scene.h"

void DestroyAfter::DeclareFields(engine::FieldTable& fields) { fields.Field("time", &DestroyAfter::time); }

void DestroyAfter::Start() { GetScene().Destroy(GetGameObject(), time); }
