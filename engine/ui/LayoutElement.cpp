/*
 * Binds LayoutElement's sizes and its ignoreLayout flag to field names in a FieldTable.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/FieldTable.h"

namespace engine::ui {

// Each name is given apart from its member pointer, so renaming a member leaves the field name as
// it was.
void LayoutElement::DeclareFields(FieldTable& f) {
    f.Field("minWidth", &LayoutElement::minWidth);
    f.Field("minHeight", &LayoutElement::minHeight);
    f.Field("preferredWidth", &LayoutElement::preferredWidth);
    f.Field("preferredHeight", &LayoutElement::preferredHeight);
    f.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    f.Field("flexibleHeight", &LayoutElement::flexibleHeight);
    f.Field("ignoreLayout", &LayoutElement::ignoreLayout);
}

}  // namespace engine::ui
