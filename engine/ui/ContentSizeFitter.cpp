/*
 * Binds the horizontal and vertical fit modes to the names under which the field table knows them.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/FieldTable.h"
#include "engine/ui/UiJson.h"

namespace engine::ui {

void ContentSizeFitter::DeclareFields(FieldTable& f) {
    f.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    f.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine::ui
