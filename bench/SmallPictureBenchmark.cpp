// Whether a small picture is had sooner from the picture disk cache than rasterised again:
// a die face and a pip at the sizes the menu and the game draw them (phone layout at scale 1
// and 2), each got once by a fresh cache, with SDL's software renderer as in the window. The
// disk cache keeps every size of picture when reading one is not slower.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/DiskResources.h"
#include "platform/Log.h"
#include "platform/sdl/PictureCache.h"

namespace {

struct SmallPicture {
    const char* path;
    int side;
};
constexpr SmallPicture kPictures[] = {
    {"Dice/StateScanner", 24}, {"Dice/DieTop", 64}, {"Dice/DieTop", 128}, {"Dice/DieTop", 255}};

void GetSmallPicture(benchmark::State& state, bool fromDisk) {
    const SmallPicture& picture = kPictures[state.range(0)];
    DiskResources resources(CREWROLL_RESOURCE_DIR);
    Log log;
    log.SetStderrThreshold(Log::Level::Error);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/crewroll-small-picture-bench-" + std::to_string(::getpid());
    if (fromDisk) {
        PictureCache filler(renderer, resources, log);
        filler.SetDiskFolder(folder);
        filler.Get(picture.path, picture.side, picture.side);
    }
    for (auto _ : state) {
        PictureCache cache(renderer, resources, log);
        if (fromDisk) cache.SetDiskFolder(folder);
        const PictureCache::Picture* got = cache.Get(picture.path, picture.side, picture.side);
        // The texture is made as the first draw through SDL would make it.
        if (got) benchmark::DoNotOptimize(cache.TextureOf(*got));
        if (fromDisk && cache.LoadCount() != 0) state.SkipWithError("rasterised, not read");
    }
    state.SetLabel(std::string(picture.path) + " " + std::to_string(picture.side) + "px");
    std::filesystem::remove_all(folder);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

void BM_SmallPictureRasterised(benchmark::State& state) {
    GetSmallPicture(state, false);
}
void BM_SmallPictureFromDiskCache(benchmark::State& state) {
    GetSmallPicture(state, true);
}

}  // namespace

BENCHMARK(BM_SmallPictureRasterised)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmallPictureFromDiskCache)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
