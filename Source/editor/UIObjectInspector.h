// The "UI" section of the component inspector: edits one node of an entity's UI tree (look, script, offsets,
// a button's actions and switches, a text's text and placement) and, recursively, its children; it also adds a
// child of any kind to a node and removes its last child. It keeps no state between frames.
#pragma once

class UIObject;

class UIObjectInspector
{
public:
    static void Show(UIObject& node);

private:
    static void ShowButton(UIObject& node);
    static void ShowText(UIObject& node);
    static void ShowNewChild(UIObject& node);
};
