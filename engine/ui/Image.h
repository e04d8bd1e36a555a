#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or, without one, a plain box of the colour) in the widget's
// rectangle: stretched, 9-sliced with fixed borders, or filled to a fraction
// for bars and cooldowns. Fill origins: horizontal 0 left, 1 right; vertical
// 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left.
//
// Sprite pixels map to layout units as 100 / the sprite's pixels per unit,
// so sprites cut for the interface at 100 pixels per unit are 1:1.
class Image : public Graphic {
public:
    static void DeclareFields(FieldTable& fields);

    static constexpr float kReferencePixelsPerUnit = 100.0f;

    // The sprite; one named by reference ("Sheet/Path#frame") is looked up in
    // the interface's sprite library at first use.
    const std::shared_ptr<const render::Sprite>& Sprite();
    void SetSprite(std::shared_ptr<const render::Sprite> s) {
        sprite = std::move(s);
        spritePath.clear();
    }
    const std::string& SpritePath() const { return spritePath; }
    void SetSpritePath(std::string reference) {
        spritePath = std::move(reference);
        sprite = nullptr;
    }
    ImageType Type() const { return type; }
    void SetType(ImageType t) { type = t; }
    FillMethod GetFillMethod() const { return fillMethod; }
    void SetFillMethod(FillMethod m) { fillMethod = m; }
    int FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(int origin) { fillOrigin = origin; }
    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool on) { fillClockwise = on; }

    void Draw(DrawContext& context) override;
    AxisSizes LayoutSizes(int axis) override;

    // The filled part as triangles in the unit square of the rectangle (y up).
    static std::vector<Vector2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise);

private:
    float UnitsPerSpritePixel() const;

    std::shared_ptr<const render::Sprite> sprite;
    std::string spritePath;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
};

}  // namespace engine::ui
