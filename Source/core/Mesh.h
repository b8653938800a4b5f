// The geometry a renderer uploads: positions, texture coordinates, triangles and the outline.
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

struct Mesh
{
    virtual ~Mesh() = default;
    virtual int GetVertexCount() const = 0;
    virtual const glm::vec4* GetVertices() const = 0;
    virtual const glm::vec4* GetTexCoords() const = 0;
    virtual glm::vec4 GetScale() const = 0;
    virtual glm::vec4 GetPosition() const = 0;
    virtual int GetTriangleCount() const = 0;
    // Three indices per triangle.
    virtual const std::uint32_t* GetTriangleIndices() const = 0;
    virtual int GetLineCount() const = 0;
    // Two indices per line.
    virtual const std::uint32_t* GetLineIndices() const = 0;
};
