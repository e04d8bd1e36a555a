#pragma once

#include "game/client/services/OneTimeTargetSkillEffect.h"

namespace engine {
class FieldTable;
}

// The hit effect's body: placed each frame, removed in the frame its target
// is gone or once its time has run.
class ClientOneTimeTargetSkillEffect : public OneTimeTargetSkillEffect {
public:
    static void DeclareFields(engine::FieldTable& fields);

    void SetPivot(engine::Vector3 pivot) override { _pivot = pivot; }

protected:
    void Start() override;
    void LateTick() override;

private:
    engine::Vector3 _pivot{0.0f, 0.0f, 0.0f};
    double endTime = 0.0;
};
