/*
 * Exercises the LuaUsertype and LuaTable binding layer against a small class hierarchy and helper
 * types shaped like the engine's. SetUp opens a fresh LuaTestState for each test and registers
 * everything in it; the tests then run chunks and check the C++ objects, the values returned and
 * the error texts. Counters in the destructors show which objects Lua deletes. Fixture members
 * reach Lua as engine references, Widget.new makes objects that Lua owns, and makeWidget makes
 * objects that belong to nobody until Shelf::take adopts them. TearDown closes the state and then
 * frees the factory widgets that were never handed over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LuaTestState.h"
#include "scripting/LuaTable.h"
#include "scripting/LuaUsertype.h"

namespace
{
// Reset in SetUp and raised by the destructors below, so a test can count what Lua destroyed.
int destroyedWidgets = 0;
int destroyedTracked = 0;
int destroyedGuards = 0;

// A small hierarchy shaped like the engine's: a named root, a component-like part, and shapes below it.
class Named
{
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    virtual ~Named() = default;
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }
    // Not virtual: which describe a script gets depends on the binding's member lookup, not on C++
    // dispatch.
    std::string Describe() const { return "named"; }

private:
    std::string name;
};

class Part : public Named
{
public:
    Part() : Named("part") {}
    int GetId() const { return id; }
    std::string Describe() const { return "part"; }
    // Read by circle:getId() through Circle's second listed base.
    int id = 7;
};

// Has no members of its own; its describe is a lambda bound at registration.
class Shape : public Part
{
};

class Circle : public Shape
{
public:
    float radius = 2.0f;
};

class Square : public Shape
{
};

class Widget
{
public:
    Widget() = default;
    explicit Widget(int size) : size(size) {}
    explicit Widget(std::string label) : label(std::move(label)) {}
    // Used by the LuaInit<const Widget&> constructor, as in Widget.new(Widget.new(9)).
    Widget(const Widget&) = default;
    ~Widget() { ++destroyedWidgets; }

    int GetSize() const { return size; }
    void SetSize(int newSize) { size = newSize; }

    int size = 0;
    std::string label = "plain";
    bool enabled = false;
    // Const, so it is bound as a read-only property and a write to it raises an error.
    const int serial = 42;
};

// Takes over widgets that scripts hand it.
class Shelf
{
public:
    // A nil argument gives a null Get(), which is ignored, so shelf:take(nil) succeeds and takes
    // nothing.
    void Take(LuaTake<Widget> widget)
    {
        if (widget.Get())
            items.emplace_back(widget.Get());
    }
    std::vector<std::unique_ptr<Widget>> items;
};

// A base without a virtual destructor: only deletion through the exact type is correct.
struct PlainBase
{
    int value = 1;
};
struct Tracked : PlainBase
{
    ~Tracked() { ++destroyedTracked; }
    std::string payload = "a string long enough to live on the heap, so a wrong delete would leak it";
};

struct Flags
{
    bool trigger = false;
};
struct Body
{
    Flags flags;
};

struct Guard
{
    // Runs only if the C++ frame is unwound, so the count shows whether a Lua error passed through
    // a bound function's locals.
    ~Guard() { ++destroyedGuards; }
};

enum class Colour
{
    Red = 0,
    Green = 1,
    // Not contiguous, so the tests can tell the stored number from a position; the values reach
    // Lua as plain numbers.
    Blue = 5,
};

float Half(float value)
{
    return value / 2.0f;
}

class LuaBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are reset before the new state exists, so nothing from an earlier test is
        // counted.
        destroyedWidgets = destroyedTracked = destroyedGuards = 0;
        lua.emplace();
        Register(lua->State());
    }

    void TearDown() override
    {
        // The state closes first, so no Lua value still refers to a factory widget when it is
        // deleted.
        lua.reset();
        // Factory objects that no script handed over belong to nobody; the test frees them.
        for (Widget* widget : made)
        {
            // A widget the shelf holds is freed by its unique_ptr; deleting it here as well would
            // free it twice.
            bool taken = false;
            for (const auto& item : shelf.items)
                taken = taken || item.get() == widget;
            if (!taken)
                delete widget;
        }
    }

    void Register(lua_State* state)
    {
        LuaUsertype<Named>(state, "Named")
            .Method("getName", &Named::GetName)
            .Method("setName", &Named::SetName)
            .Method("describe", &Named::Describe);
        // Only Part gets a constructor, so Part.new works, and Shape.new is nil.
        LuaUsertype<Part>(state, "Part")
            .Constructors<LuaInit<>>()
            .Bases<Named>()
            .Method("getId", &Part::GetId)
            .Method("describe", &Part::Describe);
        // Shape lists Part but not Named, so Named's members cannot be reached through a Shape or
        // a Circle.
        LuaUsertype<Shape>(state, "Shape").Bases<Part>().Method("describe", [](Shape&) { return "shape"; });
        // The order of the bases decides ties: Circle finds Shape's describe, and Square, listing
        // Part first, finds Part's.
        LuaUsertype<Circle>(state, "Circle").Bases<Shape, Part>().Property("radius", &Circle::radius);
        LuaUsertype<Square>(state, "Square").Bases<Part, Shape>();

        // The four constructors are told apart by the number and the types of the arguments.
        LuaUsertype<Widget>(state, "Widget")
            .Constructors<LuaInit<>, LuaInit<int>, LuaInit<std::string>, LuaInit<const Widget&>>()
            .Method("getSize", &Widget::GetSize)
            .Method("setSize", &Widget::SetSize)
            .Method("grow", LuaOverload([](Widget& w) { w.size += 1; }, [](Widget& w, int by) { w.size += by; }))
            .Property("size", &Widget::size)
            .Property("label", &Widget::label)
            .Property("enabled", &Widget::enabled)
            .Property("serial", &Widget::serial)
            .Property(
                "doubled", [](const Widget& w) { return w.size * 2; },
                [](Widget& w, int value) { w.size = value / 2; });
        LuaUsertype<Shelf>(state, "Shelf")
            .Method("take", &Shelf::Take)
            .Method("count", [](Shelf& s) { return static_cast<int>(s.items.size()); });
        // Has no members; it is registered so that Tracked can list it and be passed where a
        // PlainBase is expected.
        LuaUsertype<PlainBase>(state, "PlainBase");
        LuaUsertype<Tracked>(state, "Tracked").Constructors<LuaInit<>>().Bases<PlainBase>();
        LuaUsertype<Flags>(state, "Flags").Property("trigger", &Flags::trigger);
        LuaUsertype<Body>(state, "Body").Property("flags", &Body::flags);

        LuaTable::Create(state, "Colour").Set("Red", Colour::Red).Set("Green", Colour::Green).Set("Blue", Colour::Blue);
        LuaTable::Create(state, "Tools")
            .Function("double", [](int value) { return value * 2; })
            .Function("join", [](const std::string& a, const std::string& b) { return a + b; });

        // The fixture members are set as pointers, so Lua holds references to them and never
        // deletes them.
        LuaTable::Globals(state)
            .Set("circle", &circle)
            .Set("square", &square)
            .Set("widget", &widget)
            .Set("shelf", &shelf)
            .Set("body", &body)
            .Function("half", &Half)
            .Function("count", [this]() { return ++calls; })
            .Function("asShape", [](Shape* shape) { return shape; })
            .Function("radiusOf", [](Circle& c) { return c.radius; })
            .Function("nameOf", [](Named& named) { return named.GetName(); })
            .Function("baseValue", [](PlainBase& base) { return base.value; })
            .Function("makeWidget",
                      [this]()
                      {
                          made.push_back(new Widget(3));
                          // The pointer is kept in made, and LuaUnowned leaves the widget to
                          // nobody, so garbage collection does not delete it.
                          return LuaUnowned<Widget>{made.back()};
                      })
            .Function("nothing", []() -> Widget* { return nullptr; })
            .Function("isNull", [](Widget* w) { return w == nullptr; })
            .Function("echoInt", [](int value) { return value; })
            .Function("echoFloat", [](float value) { return value; })
            .Function("echoBool", [](bool value) { return value; })
            .Function("echoString", [](const std::string& value) { return value; })
            .Function("nextColour", [](Colour c) { return c == Colour::Red ? Colour::Green : Colour::Blue; })
            .Function("orDefault", [](std::optional<int> value) { return value.value_or(-1); })
            .Function("sizes",
                      []() {
                          // Each call builds a new vector, so every call gives Lua a new table.
                          return std::vector<int>{3, 1, 2};
                      })
            .Function("widgets", [this]() { return std::vector<Widget*>{&widget}; })
            .Function("fail", [](const std::string& text) -> int { throw std::runtime_error(text); })
            .Function("raiseLua",
                      [](lua_State* s)
                      {
                          Guard guard;
                          // Does not return: the Lua error has to pass out of this frame, and the
                          // guard is destroyed on the way.
                          luaL_error(s, "raised by Lua");
                      })
            .Function("callBack",
                      [](const LuaRef& function)
                      {
                          Guard guard;
                          // An unprotected call: an error inside the callback reaches the calling
                          // script with Lua's own message.
                          return function.Call<int>();
                      });
    }

    std::string Message(const std::string& code)
    {
        // Expects the chunk to fail and returns its message; the EXPECT lets the test go on either
        // way.
        LuaResult result = lua->Run(code);
        EXPECT_FALSE(result.ok) << code;
        return result.message;
    }

    // Optional so that a test can close the state partway through by resetting it.
    std::optional<LuaTestState> lua;
    Circle circle;
    Square square;
    Widget widget;
    Shelf shelf;
    Body body;
    std::vector<Widget*> made;
    int calls = 0;
};

TEST_F(LuaBindingTest, ConstructorsAreChosenByArgumentCountAndType)
{
    struct Case
    {
        const char* expression;
        int size;
        const char* label;
    };
    for (const Case& c : {Case{"Widget.new()", 0, "plain"}, Case{"Widget.new(5)", 5, "plain"},
                          Case{"Widget.new('tag')", 0, "tag"}, Case{"Widget.new(Widget.new(9))", 9, "plain"}})
    {
        EXPECT_EQ(lua->Eval<int>(std::string(c.expression) + ".size"), c.size) << c.expression;
        EXPECT_EQ(lua->Eval<std::string>(std::string(c.expression) + ".label"), c.label) << c.expression;
    }
    // None of these fit: two ints, a boolean, nil and a table match no constructor.
    for (const char* code : {"Widget.new(1, 2)", "Widget.new(true)", "Widget.new(nil)", "Widget.new({})"})
        EXPECT_NE(Message(code).find("no overload of 'new' takes the arguments"), std::string::npos) << code;
    // The error names the argument types that were given, here the Circle.
    EXPECT_NE(Message("Widget.new(circle)").find("(Circle)"), std::string::npos);
    // A type registered without constructors has no "new".
    EXPECT_TRUE(lua->Eval<bool>("Shape.new == nil"));
}

TEST_F(LuaBindingTest, MembersComeFromTheTypeThenItsListedBasesInOrder)
{
    EXPECT_EQ(lua->Eval<std::string>("Part.new():describe()"), "part"); // own member before the base's
    EXPECT_EQ(lua->Eval<std::string>("Part.new():getName()"), "part");  // listed base
    EXPECT_EQ(lua->Eval<int>("circle:getId()"), 7);                     // second listed base
    EXPECT_EQ(lua->Eval<std::string>("circle:describe()"), "shape");    // Shape is listed first
    EXPECT_EQ(lua->Eval<std::string>("square:describe()"), "part");     // Part is listed first
    // The bases of a base do not count: Shape lists Part, not Named.
    EXPECT_TRUE(lua->Eval<bool>("circle.getName == nil and asShape(circle).getName == nil"));
    // A method that the lookup cannot find is nil, so the call fails with Lua's usual message.
    EXPECT_NE(Message("circle:getName()").find("attempt to call a nil value (method 'getName')"), std::string::npos);
    // The same rule decides where a value may be passed.
    EXPECT_EQ(lua->Eval<std::string>("nameOf(Part.new())"), "part");
    EXPECT_NE(Message("nameOf(circle)").find("Named expected, got Circle"), std::string::npos);

    // A base registered again, with a member more, after the types listing it: they answer the new member, and
    // their own members still come first.
    LuaUsertype<Named>(lua->State(), "Named")
        .Method("getName", &Named::GetName)
        .Method("describe", &Named::Describe)
        .Method("greet", [](Named& named) { return "hello " + named.GetName(); });
    EXPECT_EQ(lua->Eval<std::string>("Part.new():greet()"), "hello part");
    EXPECT_EQ(lua->Eval<std::string>("Part.new():describe()"), "part");
    // The new registration lists no setName, so it replaces the earlier member set instead of
    // adding to it.
    EXPECT_TRUE(lua->Eval<bool>("Part.new().setName == nil"));
}

TEST_F(LuaBindingTest, CastsToAListingTypeAreCheckedAgainstTheObject)
{
    // asShape hands back a Shape pointer, yet radiusOf checks the object itself, so a real Circle
    // passes.
    EXPECT_FLOAT_EQ(lua->Eval<float>("radiusOf(asShape(circle))"), 2.0f);
    // The message names the type the value was passed as, Shape, not the Square behind it.
    EXPECT_NE(Message("radiusOf(asShape(square))").find("Circle expected, got Shape"), std::string::npos);
    EXPECT_NE(Message("radiusOf(square)").find("Circle expected, got Square"), std::string::npos);
}

TEST_F(LuaBindingTest, PropertiesReadAndWriteTheObject)
{
    ASSERT_TRUE(lua->Run("widget.label = 'hello'; widget.enabled = true; widget.doubled = 10; circle.radius = 4"));
    EXPECT_EQ(widget.label, "hello");
    EXPECT_TRUE(widget.enabled);
    // Set through the doubled setter: 10 / 2 = 5.
    EXPECT_EQ(widget.size, 5);
    EXPECT_FLOAT_EQ(circle.radius, 4.0f);
    EXPECT_EQ(lua->Eval<int>("widget.doubled"), 10);
    EXPECT_EQ(lua->Eval<int>("widget.serial"), 42);
    // Reading an unknown member gives nil, while writing one raises an error.
    EXPECT_TRUE(lua->Eval<bool>("widget.missing == nil"));
    EXPECT_NE(Message("widget.serial = 1").find("Widget has no writable member 'serial'"), std::string::npos);
    EXPECT_NE(Message("widget.missing = 1").find("no writable member 'missing'"), std::string::npos);
    // A usertype field is reached by reference: setting through it changes the owner's own field.
    ASSERT_TRUE(lua->Run("local f = body.flags; f.trigger = true"));
    EXPECT_TRUE(body.flags.trigger);
}

TEST_F(LuaBindingTest, MethodsAndOverloadedMethods)
{
    ASSERT_TRUE(lua->Run("widget:setSize(3); widget:grow(); widget:grow(10)"));
    // 3 from setSize, plus 1 from grow(), plus 10 from grow(10), gives 14.
    EXPECT_EQ(widget.GetSize(), 14);
    EXPECT_EQ(lua->Eval<int>("widget:getSize()"), 14);
    // The listed argument types include the object the method was called on.
    EXPECT_NE(Message("widget:grow('x')").find("no overload of 'grow' takes the arguments (Widget, string)"),
              std::string::npos);
}

TEST_F(LuaBindingTest, FreeFunctionsLambdasTablesAndEnumerations)
{
    EXPECT_FLOAT_EQ(lua->Eval<float>("half(3)"), 1.5f);
    EXPECT_EQ(lua->Eval<int>("Tools.double(4)"), 8);
    EXPECT_EQ(lua->Eval<std::string>("Tools.join('a', 'b')"), "ab");
    ASSERT_TRUE(lua->Run("count(); count()"));
    // Each call to count raises the fixture's calls through the captured this.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(lua->Eval<int>("Colour.Blue"), 5);
    EXPECT_TRUE(lua->Eval<bool>("nextColour(Colour.Red) == Colour.Green"));
}

TEST_F(LuaBindingTest, SequencesReachLuaAsFreshTables)
{
    EXPECT_TRUE(lua->Eval<bool>("#sizes() == 3 and sizes()[1] == 3 and sizes()[3] == 2"));
    // Changing a returned table does not change what the next call gives.
    EXPECT_EQ(lua->Eval<int>("(function() local t = sizes(); t[1] = 99; return sizes()[1] end)()"), 3);
    // Sequences of pointers hold references to the engine's objects.
    EXPECT_TRUE(lua->Eval<bool>("widgets()[1] == widget"));
    ASSERT_TRUE(lua->Run("widgets()[1]:setSize(6)"));
    EXPECT_EQ(widget.size, 6);
}

TEST_F(LuaBindingTest, ValuesConvertBothWays)
{
    struct Case
    {
        const char* expression;
        const char* shown; // tostring of the result, which tells integers from floats
    };
    // Numbers are rounded to the nearest int with halves away from zero, so 2.6 gives 3 and -2.5
    // gives -3; nil reads as false and 0 as true, as Lua's truth rules go; a number becomes a
    // string; and a float result shows as 2.0.
    const Case cases[] = {
        {"echoInt(4)", "4"},
        {"echoInt(2.6)", "3"},
        {"echoInt(-2.5)", "-3"},
        {"echoFloat(2)", "2.0"},
        {"echoFloat(0.5)", "0.5"},
        {"echoBool(false)", "false"},
        {"echoBool(nil)", "false"},
        {"echoBool(0)", "true"},
        {"echoString('abc')", "abc"},
        {"echoString(12)", "12"},
        {"nextColour(Colour.Green)", "5"},
        {"isNull(nil)", "true"},
        {"isNull(widget)", "false"},
        {"nothing()", "nil"},
        {"orDefault()", "-1"},
        {"orDefault(5)", "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lua->Eval<std::string>(std::string("tostring(") + c.expression + ")"), c.shown) << c.expression;
}

TEST_F(LuaBindingTest, WrongTypesAndNilRaiseLuaErrors)
{
    struct Case
    {
        const char* code;
        const char* fragment;
    };
    const Case cases[] = {
        {"echoInt('x')", "bad argument #1 to 'echoInt' (number expected, got string)"},
        {"echoInt()", "number expected, got no value"},
        {"echoString({})", "string expected, got table"},
        {"nameOf(nil)", "Named expected, got nil"},
        {"nameOf(Widget.new())", "Named expected, got Widget"},
        {"widget.getSize(nil)", "Widget expected, got nil"},
        {"widget.setSize(5)", "Widget expected, got number"},
        {"local w = nil; w:getSize()", "attempt to index a nil value"},
        {"Widget.getSize(widget)", "attempt to call a nil value"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Message(c.code).find(c.fragment), std::string::npos) << c.code << ": " << Message(c.code);
    // The state still works after every one of these errors.
    EXPECT_EQ(lua->Eval<int>("widget:getSize()"), 0); // the state goes on
}

TEST_F(LuaBindingTest, EngineReferencesAreNeverDeletedByLua)
{
    // Every Lua reference to the engine widget is dropped and the garbage collected, yet nothing
    // is destroyed.
    ASSERT_TRUE(lua->Run("local w = widget; local list = widgets(); w = nil; list = nil; collectgarbage()"));
    EXPECT_EQ(destroyedWidgets, 0);
    lua.reset();
    EXPECT_EQ(destroyedWidgets, 0);
}

TEST_F(LuaBindingTest, NewObjectsBelongToLuaAndAreDestroyedThroughTheirExactType)
{
    ASSERT_TRUE(lua->Run("do local w = Widget.new(1) end collectgarbage() collectgarbage()"));
    EXPECT_EQ(destroyedWidgets, 1);
    // Viewed through a base without a virtual destructor, the object is still destroyed as itself.
    ASSERT_TRUE(lua->Run("do assert(baseValue(Tracked.new()) == 1) end collectgarbage() collectgarbage()"));
    EXPECT_EQ(destroyedTracked, 1);
    ASSERT_TRUE(lua->Run("kept = Widget.new(2)"));
    lua.reset();
    // Closing the state destroys kept, the second Lua-owned widget.
    EXPECT_EQ(destroyedWidgets, 2);
}

TEST_F(LuaBindingTest, FactoryObjectsBelongToNobodyUntilHandedOver)
{
    ASSERT_TRUE(lua->Run("do local lost = makeWidget() end collectgarbage() collectgarbage()"));
    EXPECT_EQ(destroyedWidgets, 0);

    ASSERT_TRUE(lua->Run("w = makeWidget(); shelf:take(w)"));
    ASSERT_EQ(shelf.items.size(), 1u);
    // made[0] is the widget that was lost, so the shelf holds made[1].
    EXPECT_EQ(shelf.items[0].get(), made[1]);
    EXPECT_NE(Message("shelf:take(w)").find("Widget was already handed over"), std::string::npos);
    EXPECT_NE(Message("return w:getSize()").find("Widget was handed over and can no longer be used"),
              std::string::npos);
    EXPECT_NE(Message("shelf:take(Widget.new())").find("Widget belongs to Lua and cannot be handed over"),
              std::string::npos);
    EXPECT_NE(Message("shelf:take(widget)").find("Widget belongs to the engine and cannot be handed over"),
              std::string::npos);
    EXPECT_NE(Message("shelf:take(circle)").find("Widget expected, got Circle"), std::string::npos);
    ASSERT_TRUE(lua->Run("shelf:take(nil)"));
    EXPECT_EQ(lua->Eval<int>("shelf:count()"), 1);

    // Closing the state deletes only the Lua-owned widget, neither the lost nor the taken one.
    lua.reset();
    // The only Lua-owned widget still alive is the one made for the refused take.
    EXPECT_EQ(destroyedWidgets, 1);
    EXPECT_EQ(made[0]->GetSize(), 3);
    EXPECT_EQ(shelf.items[0]->GetSize(), 3);
}

TEST_F(LuaBindingTest, ExceptionsBecomeLuaErrorsCarryingTheirText)
{
    EXPECT_NE(Message("fail('it broke')").find("it broke"), std::string::npos);
    EXPECT_EQ(lua->Eval<std::string>("select(2, pcall(fail, 'exact text'))"), "exact text");
    // The state keeps working after the exceptions.
    EXPECT_EQ(lua->Eval<int>("widget:getSize()"), 0);
}

TEST_F(LuaBindingTest, LuaErrorsPassThroughBoundFunctionsAndUnwindThem)
{
    EXPECT_EQ(lua->Eval<std::string>("select(2, pcall(raiseLua))"), "raised by Lua");
    // The guard in raiseLua was destroyed while the error passed through it.
    EXPECT_EQ(destroyedGuards, 1);
    // An unprotected call made by a bound function: the error reaches the calling script with Lua's message.
    EXPECT_EQ(lua->Eval<int>("callBack(function() return 5 end)"), 5);
    std::string message = lua->Eval<std::string>("select(2, pcall(callBack, function() error('inner') end))");
    EXPECT_NE(message.find("inner"), std::string::npos);
    // One guard from raiseLua, plus one for each callBack call: the one that returned and the one
    // whose callback raised.
    EXPECT_EQ(destroyedGuards, 3);
}
} // namespace
