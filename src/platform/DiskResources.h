#pragma once

#include "platform/IResources.h"

// Resources read from a folder on disk (the project's resources/ folder).
class DiskResources : public IResources {
public:
    explicit DiskResources(std::string root) : _root(std::move(root)) {}
    std::optional<std::string> LoadText(const std::string& path) const override;
    std::optional<std::string> PictureFile(const std::string& path) const override;
    const std::string& Root() const { return _root; }

private:
    std::string _root;
};
