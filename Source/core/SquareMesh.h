// The unit square centred on the origin that every renderer draws; its data are shared constants.
#pragma once

#include "core/Mesh.h"

class SquareMesh : public Mesh
{
public:
    int GetVertexCount() const override;
    const glm::vec4* GetVertices() const override;
    const glm::vec4* GetTexCoords() const override;
    glm::vec4 GetScale() const override;
    glm::vec4 GetPosition() const override;
    int GetTriangleCount() const override;
    const std::uint32_t* GetTriangleIndices() const override;
    int GetLineCount() const override;
    const std::uint32_t* GetLineIndices() const override;
};
