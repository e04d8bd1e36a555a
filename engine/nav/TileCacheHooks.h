#pragma once

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

namespace engine::nav {

// The tile cache keeps its layers as they are: a few kilobytes per tile on a
// world of this size is cheaper than a compression dependency.
class CopyTileCompressor final : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// Layers store area index + 1 (0 is the tile cache's "not walkable"); the
// built polygons get the plain index as area and its bit as flags, which is
// what area masks filter on.
class AreaFlagsMeshProcess final : public dtTileCacheMeshProcess {
public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

}  // namespace engine::nav
