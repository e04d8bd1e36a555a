/*
 * Paints a fixed list of sprites in memory and stores each on disk. Sprites() pairs a path, a size
 * and a pivot with a draw function; main runs that function on a fresh Canvas, saves the PNG and
 * then writes the JSON sheet. Later shapes overwrite earlier ones, so call order inside a draw
 * function decides what stays visible, and Outline comes last where it is used. The first PNG that
 * cannot be saved ends the run with status 1, leaving earlier files in place.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Draws the sample world's sprites (small flat shapes, our own) and writes
// each as PNG with its sheet description beside it, under the asset root:
//   haneul_worldart [ASSET_ROOT]        (default: assets)
// The output is the same on every run, so the committed files only change
// when this program does.

namespace {

namespace fs = std::filesystem;

struct Color {
    // Three-value braces such as {58, 96, 170} leave a at 255, so a colour is opaque unless a
    // fourth value is given.
    uint8_t r, g, b, a = 255;
};

class Canvas {
public:
    // Starts fully transparent; Outline relies on alpha 0 to tell untouched pixels from drawn
    // ones.
    explicit Canvas(int size) : size(size), pixels(static_cast<size_t>(size * size), Color{0, 0, 0, 0}) {}

    void Put(int x, int y, Color c) {
        // Clipping here lets shapes run past the border without writing outside the vector.
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        pixels[static_cast<size_t>(y * size + x)] = c;
    }
    // Both corners are included: Rect(13, 11, 14, 12) fills 2 by 2 pixels.
    void Rect(int x0, int y0, int x1, int y1, Color c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Put(x, y, c);
    }
    // A filled ellipse around (cx, cy).
    void Ellipse(float cx, float cy, float rx, float ry, Color c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Tests the pixel's centre, hence the 0.5. With cx = 16 and rx = 5, column 20
                // gives 4.5 / 5 = 0.9 and can be filled, while column 21 gives 1.1 and cannot.
                // Neither radius may be zero.
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f) Put(x, y, c);
            }
    }
    // A one-pixel dark edge around everything drawn, so sprites read on any ground.
    void Outline(Color c) {
        // Neighbours are read from a copy: edge pixels put into the live canvas would count as
        // drawn, and the edge would spread right and down as the loop advances. Only transparent
        // pixels are coloured, so the shape keeps its own, and one touching the border gets no
        // edge on that side.
        std::vector<Color> before = pixels;
        auto at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < size && y < size && before[static_cast<size_t>(y * size + x)].a > 0;
        };
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) Put(x, y, c);
    }
    // Fills the whole square with a two-tone pattern (ground tiles).
    void Ground(Color base, Color speck, int every) {
        // Overwrites the whole canvas, so details must be drawn afterwards. With every = 5, row 0
        // has specks at x = 0, 5, 10, 15 and row 1 at x = 1, 6, 11; every must not be zero.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) Put(x, y, ((x * 7 + y * 13) % every) == 0 ? speck : base);
    }

    bool Save(const fs::path& png) const {
        // RGBA32 fixes the byte order in memory, R first on any machine, which the four byte
        // writes below depend on.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        auto* out = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Color& c = pixels[static_cast<size_t>(y * size + x)];
                // Rows are stepped by pitch, which is in bytes, because a surface row may be
                // padded beyond size * 4.
                uint8_t* p = out + y * surface->pitch + x * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        const bool ok = IMG_SavePNG(surface, png.string().c_str()) == 0;
        SDL_FreeSurface(surface);
        return ok;
    }

private:
    int size;
    std::vector<Color> pixels;
};

constexpr Color kEdge{30, 24, 40};

struct Sprite {
    std::string path;  // under the asset root, no extension
    // Side of the square canvas in pixels; main also writes it as pixelsPerUnit, so a 16-pixel
    // tile and a 32-pixel actor both span one unit.
    int size;
    // Where the sprite's anchor sits: feet for actors, the middle for icons.
    float pivotY;
    std::function<void(Canvas&)> draw;
};

// A standing figure: body, head, and what it carries.
void Figure(Canvas& c, Color body, Color trim, const std::function<void(Canvas&)>& carried) {
    // Coordinates assume a 32-pixel canvas: the body's lowest row is 30, which leaves row 31 for
    // the outline.
    c.Ellipse(16, 25, 7, 6, body);
    c.Rect(11, 22, 20, 24, trim);
    c.Ellipse(16, 12, 5, 5, Color{246, 214, 178});
    c.Rect(13, 11, 14, 12, kEdge);
    c.Rect(18, 11, 19, 12, kEdge);
    // Runs before Outline so that the carried item gets the same edge as the body.
    carried(c);
    c.Outline(kEdge);
}

std::vector<Sprite> Sprites() {
    return {
        {"Sprites/Players/Swordsman", 32, 0.05f,
         [](Canvas& c) {
             Figure(c, {58, 96, 170}, {220, 190, 80}, [](Canvas& k) { k.Rect(24, 10, 25, 26, {200, 205, 215}); });
         }},
        {"Sprites/Players/Archer", 32, 0.05f,
         [](Canvas& c) {
             Figure(c, {60, 140, 70}, {140, 90, 50}, [](Canvas& k) {
                 // Half a sine wave bends the bow: x is 25 at y = 8, 28 at y = 17 and 25 again at
                 // y = 26.
                 for (int y = 8; y <= 26; ++y)
                     k.Put(25 + static_cast<int>(3 * std::sin((y - 8) * 3.1416f / 18)), y, {150, 100, 50});
             });
         }},
        {"Sprites/Monsters/Jelly", 32, 0.05f,
         [](Canvas& c) {
             c.Ellipse(16, 22, 11, 9, {120, 200, 230});
             c.Ellipse(12, 19, 3, 2, {230, 250, 255});
             c.Rect(12, 22, 13, 24, kEdge);
             c.Rect(19, 22, 20, 24, kEdge);
             c.Outline(kEdge);
         }},
        {"Sprites/Monsters/Boar", 32, 0.05f,
         [](Canvas& c) {
             c.Ellipse(15, 21, 12, 7, {120, 80, 50});
             c.Ellipse(25, 19, 5, 4, {140, 95, 60});
             c.Rect(27, 21, 29, 22, {240, 235, 220});
             c.Rect(7, 26, 9, 30, {90, 60, 40});
             c.Rect(19, 26, 21, 30, {90, 60, 40});
             c.Rect(24, 17, 25, 18, kEdge);
             c.Outline(kEdge);
         }},
        {"Sprites/Npcs/Merchant", 32, 0.05f,
         [](Canvas& c) {
             Figure(c, {150, 60, 110}, {240, 200, 90}, [](Canvas& k) { k.Rect(4, 18, 9, 24, {170, 120, 70}); });
         }},
        {"Sprites/Items/나무검", 32, 0.5f,
         [](Canvas& c) {
             // Each step moves a 2 by 2 block one pixel right and one up, from (6, 24) to (24, 6);
             // neighbouring blocks share a pixel, so the diagonal has no gaps.
             for (int i = 6; i <= 24; ++i) c.Rect(i, 30 - i, i + 1, 31 - i, {190, 140, 80});
             c.Rect(8, 20, 13, 21, {110, 70, 40});
             c.Outline(kEdge);
         }},
        {"Sprites/Items/사냥활", 32, 0.5f,
         [](Canvas& c) {
             for (int y = 4; y <= 28; ++y)
                 c.Rect(10 + static_cast<int>(8 * std::sin((y - 4) * 3.1416f / 24)), y,
                        11 + static_cast<int>(8 * std::sin((y - 4) * 3.1416f / 24)), y, {150, 100, 50});
             // Joins the ends of the curve, which returns to x = 10 at rows 4 and 28.
             c.Rect(10, 4, 10, 28, {235, 235, 235});
             c.Outline(kEdge);
         }},
        {"Sprites/Items/무명옷", 32, 0.5f,
         [](Canvas& c) {
             c.Rect(9, 8, 22, 26, {225, 215, 190});
             c.Rect(4, 8, 27, 14, {225, 215, 190});
             c.Rect(14, 8, 17, 10, kEdge);
             c.Outline(kEdge);
         }},
        {"Sprites/Items/빨간물약", 32, 0.5f,
         [](Canvas& c) {
             c.Ellipse(16, 20, 8, 8, {210, 40, 50});
             c.Rect(13, 6, 18, 12, {200, 220, 230});
             c.Rect(12, 4, 19, 6, {140, 90, 50});
             c.Outline(kEdge);
         }},
        {"Sprites/Items/젤리조각", 32, 0.5f,
         [](Canvas& c) {
             c.Ellipse(16, 18, 8, 6, {120, 200, 230});
             c.Ellipse(13, 16, 2, 1.5f, {230, 250, 255});
             c.Outline(kEdge);
         }},
        {"Sprites/Items/멧돼지가죽", 32, 0.5f,
         [](Canvas& c) {
             c.Ellipse(16, 16, 11, 8, {150, 100, 65});
             c.Rect(8, 15, 24, 16, {120, 80, 50});
             c.Outline(kEdge);
         }},
        {"Sprites/Items/Gold", 32, 0.5f,
         [](Canvas& c) {
             c.Ellipse(16, 16, 9, 9, {235, 190, 60});
             c.Ellipse(16, 16, 6, 6, {250, 220, 110});
             c.Rect(15, 12, 16, 20, {200, 150, 40});
             c.Outline(kEdge);
         }},
        {"Sprites/Skills/베기", 32, 0.5f,
         [](Canvas& c) {
             // The background fills the whole icon, leaving no transparent pixel for Outline to
             // colour, so the skill icons do without it.
             c.Rect(0, 0, 31, 31, {60, 70, 110});
             for (int i = 4; i <= 27; ++i) c.Rect(i, 31 - i - 2, i + 1, 31 - i, {240, 240, 250});
         }},
        {"Sprites/Skills/겨누어쏘기", 32, 0.5f,
         [](Canvas& c) {
             c.Rect(0, 0, 31, 31, {50, 100, 60});
             c.Rect(4, 15, 26, 16, {230, 220, 190});
             // Builds the arrowhead from the tip backwards: column 26 spans rows 15 to 16, column
             // 23 rows 12 to 19.
             for (int i = 0; i < 4; ++i) c.Rect(26 - i, 15 - i, 26 - i, 16 + i, {230, 220, 190});
         }},
        {"Sprites/Skills/굳센마음", 32, 0.5f,
         [](Canvas& c) {
             c.Rect(0, 0, 31, 31, {120, 60, 60});
             c.Ellipse(16, 16, 9, 9, {250, 200, 80});
             c.Ellipse(16, 16, 5, 5, {250, 240, 200});
         }},
        {"Sprites/Skills/몸통박치기", 32, 0.5f,
         [](Canvas& c) {
             c.Rect(0, 0, 31, 31, {90, 60, 40});
             c.Ellipse(14, 16, 8, 6, {200, 160, 120});
             c.Rect(22, 12, 28, 13, {250, 250, 250});
             c.Rect(22, 19, 28, 20, {250, 250, 250});
         }},
        {"Sprites/Tiles/Town", 16, 0.5f,
         [](Canvas& c) {
             c.Ground({196, 176, 140}, {170, 150, 118}, 5);
         }},
        {"Sprites/Tiles/Field", 16, 0.5f,
         [](Canvas& c) {
             c.Ground({104, 160, 80}, {84, 138, 64}, 7);
         }},
        // Roofs of the town's houses and the field's rocks: the obstacles.
        {"Sprites/Tiles/Roof", 16, 0.5f,
         [](Canvas& c) {
             c.Ground({170, 70, 55}, {140, 50, 40}, 3);
             // Must follow Ground, which would paint over this dark bottom row.
             c.Rect(0, 15, 15, 15, kEdge);
         }},
        {"Sprites/Tiles/Rock", 16, 0.5f,
         [](Canvas& c) {
             c.Ground({128, 128, 136}, {100, 100, 110}, 4);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = argc > 1 ? argv[1] : "assets";
    int written = 0;
    for (const Sprite& sprite : Sprites()) {
        Canvas canvas(sprite.size);
        sprite.draw(canvas);
        const fs::path base = root / sprite.path;
        // Folders that already exist are accepted, so the program can run again over its own
        // output.
        fs::create_directories(base.parent_path());
        fs::path png = base;
        png += ".png";
        if (!canvas.Save(png)) {
            std::fprintf(stderr, "worldart: cannot write %s: %s\n", png.string().c_str(), IMG_GetError());
            return 1;
        }
        fs::path sheet = base;
        sheet += ".json";
        // Reached only once the PNG is saved. The horizontal pivot is fixed at the centre, and the
        // temporary stream closes the file when the statement ends.
        std::ofstream(sheet) << "{\"pixelsPerUnit\": " << sprite.size << ", \"pivot\": [0.5, " << sprite.pivotY
                             << "]}\n";
        ++written;
    }
    std::printf("worldart: %d sprites under %s\n", written, root.string().c_str());
    return 0;
}
