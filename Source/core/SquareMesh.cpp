/*
 * Supplies a fixed unit square centred on the origin through the Mesh interface. Every getter
 * returns constants in this file, so all instances share the same arrays. Vertex and
 * texture-coordinate arrays are indexed alike, and both index lists refer to these four corners.
 */
#include "core/SquareMesh.h"

namespace
{
// Corners run bottom-left, top-left, top-right, bottom-right with y up; w of 1 marks them as
// points.
const glm::vec4 kVertices[4] = {
    {-0.5f, -0.5f, 0.0f, 1.0f},
    {-0.5f, 0.5f, 0.0f, 1.0f},
    {0.5f, 0.5f, 0.0f, 1.0f},
    {0.5f, -0.5f, 0.0f, 1.0f},
};
// Texture coordinate i belongs to vertex i, so the square spans the whole 0 to 1 texture range.
const glm::vec4 kTexCoords[4] = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
};
// Triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
const std::uint32_t kTriangles[6] = {0, 1, 2, 0, 2, 3};
// Pairs trace the outline, with the last edge closing corner 3 back to corner 0.
const std::uint32_t kLines[8] = {0, 1, 1, 2, 2, 3, 3, 0};
} // namespace

int SquareMesh::GetVertexCount() const
{
    return 4;
}

const glm::vec4* SquareMesh::GetVertices() const
{
    return kVertices;
}

const glm::vec4* SquareMesh::GetTexCoords() const
{
    return kTexCoords;
}

glm::vec4 SquareMesh::GetScale() const
{
    return {1.0f, 1.0f, 0.0f, 0.0f};
}

glm::vec4 SquareMesh::GetPosition() const
{
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

int SquareMesh::GetTriangleCount() const
{
    return 2;
}

const std::uint32_t* SquareMesh::GetTriangleIndices() const
{
    return kTriangles;
}

int SquareMesh::GetLineCount() const
{
    return 4;
}

const std::uint32_t* SquareMesh::GetLineIndices() const
{
    return kLines;
}
