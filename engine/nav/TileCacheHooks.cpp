/*
 * Two hooks for Detour's tile cache. One stands in for compression by copying layer bytes
 * unchanged both ways; the other rewrites the areas and flags of freshly built polygons in place.
 * Neither keeps state between calls.
 */
#include "engine/nav/TileCacheHooks.h"

#include <cstring>

#include <DetourNavMeshBuilder.h>

namespace engine::nav {

int CopyTileCompressor::maxCompressedSize(const int bufferSize) { return bufferSize; }

dtStatus CopyTileCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                      const int maxCompressedSize, int* compressedSize) {
    // Tested before the copy, so a refused call leaves both the output buffer and its size
    // untouched.
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus CopyTileCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void AreaFlagsMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Stored area 3 becomes plain area 2 with flags 1u << 2 = 4. The flags have 16 bits, so a
        // plain index needs to lie in 0 to 15 for its bit to survive the cast.
        const int area = polyAreas[i] - 1;
        polyAreas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
}

}  // namespace engine::nav
