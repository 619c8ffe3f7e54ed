// Where recipes write to, and the registry of recipes. Each recipe file registers its recipes with
// CONTENT_RECIPE(name); the tool runs them in name order so the output never depends on link order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cg {

class Canvas;

// The resource folders: the base set holds everything, the others only pictures a bigger screen wants
// drawn differently.
inline const char* const kBaseFolder = "640X960";
inline const char* const kResFolders[] = {"640X960", "640X1136", "768X1024"};

class Output {
public:
    explicit Output(std::filesystem::path resRoot, std::filesystem::path contentRoot = {})
        : root_(std::move(resRoot)), content_(std::move(contentRoot)) {}

    // `relative` is inside a resource folder ("demo/demo.png"); folders are created on demand.
    bool picture(const std::string& relative, const Canvas& canvas, const char* folder = kBaseFolder);
    bool bytes(const std::string& relative, const std::vector<uint8_t>& data,
               const char* folder = kBaseFolder);
    bool text(const std::string& relative, const std::string& data, const char* folder = kBaseFolder);
    std::filesystem::path pathFor(const std::string& relative, const char* folder = kBaseFolder) const;
    const std::filesystem::path& root() const { return root_; }
    // The content sources (the tunes' text lives there).
    const std::filesystem::path& contentRoot() const { return content_; }

private:
    std::filesystem::path root_;
    std::filesystem::path content_;
};

using RecipeFn = bool (*)(Output&);

struct Recipe {
    const char* name;
    RecipeFn run;
};

std::vector<Recipe>& recipes();

struct RecipeRegistrar {
    RecipeRegistrar(const char* name, RecipeFn fn) { recipes().push_back({name, fn}); }
};

#define CONTENT_RECIPE(ident)                                                                                \
    static bool recipe_##ident(cg::Output& out);                                                             \
    static const cg::RecipeRegistrar registrar_##ident(#ident, recipe_##ident);                              \
    static bool recipe_##ident(cg::Output& out)

} // namespace cg
