// The SFML peer for bench_render --window: the same sprites (sprite_scene.h) as one sf::VertexArray of
// quads per frame in a 960x640 window, vsync off. Prints "p50 p99" in milliseconds.
// Usage: sfml_sprites atlas|bunny N frames
#include <SFML/Graphics.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "../render/sprite_scene.h"

using namespace bench;

// Stdout carries just the one result line, because sfmlPeer in sprite_bench.cpp reads two numbers
// from it through a pipe. The usage text goes to stderr.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sfml_sprites atlas|bunny N frames\n");
        return 2;
    }
    Kind kind = std::strcmp(argv[1], "bunny") == 0 ? Kind::Bunny : Kind::Atlas;
    int n = std::atoi(argv[2]), frames = std::max(10, std::atoi(argv[3]));
    sf::RenderWindow window(sf::VideoMode(kW, kH), "sfml_sprites");
    window.setVerticalSyncEnabled(false);
    // A default Mover is enough here: this cut is used just for the size of the whole texture.
    Cut whole = cutOf(kind, Mover{});
    std::vector<uint8_t> px = kind == Kind::Atlas ? atlasPixels() : bunnyPixels();
    sf::Image image;
    image.create(whole.texW, whole.texH, px.data());
    sf::Texture texture;
    texture.loadFromImage(image);
    auto m = movers(n);
    sf::VertexArray quads(sf::Quads, static_cast<size_t>(n) * 4);
    Stats stats = timeFrames(frames, [&] {
        sf::Event event;
        // Events are drained and dropped, so closing the window does not end the run.
        while (window.pollEvent(event)) {
        }
        step(m, 1.0f / 60);
        for (int q = 0; q < n; ++q) {
            const Mover& s = m[q];
            Cut c = cutOf(kind, s);
            float x0 = s.x - c.w / 2.0f, x1 = x0 + c.w;
            // Movers count y upwards from the bottom, SFML downwards from the top. With kH 640,
            // s.y 100 and a cut 32 high, y0 is 524 and y1 is 556.
            float y0 = kH - (s.y + c.h / 2.0f), y1 = y0 + c.h;
            // SFML takes texture coordinates in pixels by default, so they are not divided by the
            // texture size.
            float u0 = static_cast<float>(c.x), u1 = u0 + c.w, v0 = static_cast<float>(c.y), v1 = v0 + c.h;
            sf::Vertex* v = &quads[q * 4];
            v[0] = sf::Vertex({x0, y0}, {u0, v0});
            v[1] = sf::Vertex({x1, y0}, {u1, v0});
            v[2] = sf::Vertex({x1, y1}, {u1, v1});
            v[3] = sf::Vertex({x0, y1}, {u0, v1});
        }
        window.clear(sf::Color::Black);
        window.draw(quads, &texture);
        window.display();
    });
    std::printf("%.4f %.4f\n", stats.p50, stats.p99);
    return 0;
}
