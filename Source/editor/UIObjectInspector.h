// The "UI" section of the component inspector: edits one node of an entity's UI tree (look, script, offsets,
// a button's actions and switches, a text's text and placement) and, recursively, its children; it also adds a
// child of any kind to a node and removes its last child. It keeps no state between frames.
#pragma once

#include <string>
#include <vector>

class UIObject;

class UIObjectInspector
{
public:
    // The choices of a text node's "Alignment" and "Anchor" lists, in the order of their values.
    static inline const std::vector<std::string> Alignments{"Left", "Center", "Right"};
    static inline const std::vector<std::string> Anchors{"Top", "Middle", "Bottom"};

    static void Show(UIObject& node);
    // Loads the node's "us_" script; one that fails to load is traced and the node goes on without it.
    static void LoadScript(UIObject& node, const std::string& name);

private:
    static void ShowButton(UIObject& node);
    static void ShowText(UIObject& node);
    static void ShowNewChild(UIObject& node);
};
