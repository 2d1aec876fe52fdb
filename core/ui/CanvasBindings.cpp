/*
 * Makes the UI toolkit's components and enums usable from scripts. BindCanvasUI registers the
 * enums, then the drawn elements, then the controls with the event classes they hand out. Setters
 * that take enum values check the range before they touch the component. For an event, a script
 * gets a ScriptUIEvent, which looks up the real event again at each use through a handle to its
 * component. A static list, shared by events with the same argument types, records which script
 * function belongs to which listener id, so a function can be removed by value.
 */
#include "core/ui/CanvasBindings.h"

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/base/Debug.h"
#include "engine/lua/Class.h"
#include "engine/lua/NotNil.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/canvas/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Dropdown.h"
#include "engine/ui/canvas/EventSystem.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/InputField.h"
#include "engine/ui/canvas/RawImage.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/Slider.h"
#include "engine/ui/canvas/Text.h"
#include "engine/ui/canvas/Toggle.h"
#include "engine/ui/canvas/ToggleGroup.h"

namespace engine::ui {
namespace {

// One event of a UI toolkit component as the scripts hold it ("button.onClick"). Script
// functions are added and removed by themselves; a listener that fails is logged and the
// others still run. Using the event of a destroyed component is a script error.
template <class... A>
struct ScriptUIEvent {
    // The component that has the event. Each listener record copies this handle, and that is how
    // Prune later tells that the component is gone.
    Ref<Object> owner;
    // Finds the event anew on each use, because a stored pointer could outlive the component. An
    // empty function and a null result are treated alike: get throws.
    std::function<ui::UIEvent<A...>*()> resolve;

    ui::UIEvent<A...>& get() const {
        ui::UIEvent<A...>* e = resolve ? resolve() : nullptr;
        if (!e) throw std::runtime_error("attempt to use an event of a destroyed component");
        return *e;
    }

    // Ties a script function to the id its listener was given. The event removes listeners by id,
    // but a script can only name the function, so this record is the link between them. The event
    // address serves for comparison and is not dereferenced.
    struct Entry {
        Ref<Object> owner;
        const void* event;
        lua::LuaFunctionRef func;
        int id;
    };
    // There is one list for each set of argument types, not one for each event. The click events
    // of two buttons share a list, so a lookup must compare the event address as well as the
    // function.
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
    // Drops records whose component was destroyed, and with them the function references they
    // hold. Only AddListener calls it, so such records stay until the next listener with the same
    // argument types is added.
    static void Prune() {
        std::erase_if(Entries(), [](const Entry& e) { return !e.owner; });
    }

    void AddListener(const lua::Callable& c) const {
        // The event is looked up before anything is stored, so a destroyed component throws here
        // and the list stays as it was.
        ui::UIEvent<A...>& e = get();
        lua::LuaFunctionRef f = c.func;
        // The listener captures its own copy of the function reference. It must not point into the
        // list, whose records move as the vector grows and can be erased.
        const int id = e.AddListener([f](A... args) {
            try {
                f.Invoke(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            }
        });
        // Pruning at each add keeps the list near the number of live listeners instead of letting
        // it grow with every screen that opens and closes.
        Prune();
        Entries().push_back({owner, &e, c.func, id});
    }
    void RemoveListener(const lua::Callable& c) const {
        ui::UIEvent<A...>& e = get();
        // Removes every match, not just the first: if a function was added twice and got ids 3 and
        // 7, one call detaches both. A function that was never added matches nothing, and that is
        // not an error. SameValue compares the script values, since the argument is a different
        // reference object from the stored one.
        std::erase_if(Entries(), [&](const Entry& x) {
            if (x.event != &e || !x.func.SameValue(c.func)) return false;
            e.RemoveListener(x.id);
            return true;
        });
    }
    void RemoveAllListeners() const {
        ui::UIEvent<A...>& e = get();
        e.RemoveAllListeners();
        // The records must go with the listeners, or a later RemoveListener would pass the event
        // ids that it no longer has.
        std::erase_if(Entries(), [&](const Entry& x) { return x.event == &e; });
    }
};

// Builds the script's view of one event of a live component. It makes two handles: a typed one,
// needed to call the member getter, and a plain Object one, which the records can hold whatever
// the component's class. The const_cast is there because property getters receive a const
// component while the event getter is not const.
template <class C, class... A>
ScriptUIEvent<A...> EventOf(const C& c, ui::UIEvent<A...>& (C::*getter)()) {
    Ref<C> ref(const_cast<C*>(&c));
    return {Ref<Object>(const_cast<C*>(&c)), [ref, getter]() -> ui::UIEvent<A...>* {
                // Once the component is destroyed the handle gives null, which is passed on so
                // that get can raise the script error.
                C* o = ref.get();
                return o ? &(o->*getter)() : nullptr;
            }};
}

}  // namespace
}  // namespace engine::ui

namespace zirvel {

namespace {

using engine::ui::EventOf;
using engine::ui::ScriptUIEvent;

using engine::lua::Callable;
using engine::lua::Class;
using engine::lua::NotNil;
namespace ui = engine::ui;

// Registers the script class for one set of argument types. Every method reaches the event through
// get, so each of them throws after the component is destroyed. Invoke and listenerCount go to the
// event itself and not to the records, so listeners added from C++ run and are counted too.
template <class... A>
void BindEvent(engine::lua::State& s, const char* name) {
    using E = ScriptUIEvent<A...>;
    Class<E>(s, name)
        .Method("AddListener", [](const E& e, Callable f) { e.AddListener(f); })
        .Method("RemoveListener", [](const E& e, Callable f) { e.RemoveListener(f); })
        .Method("RemoveAllListeners", [](const E& e) { e.RemoveAllListeners(); })
        .Method("Invoke", [](const E& e, A... args) { e.get().Invoke(args...); })
        .Property("listenerCount", [](const E& e) { return e.get().listenerCount(); });
}

// A texture given by a script: any bound object that is a texture, or nil.
engine::Texture* AsTexture(engine::Object* o) {
    // Null passes through, so a script can assign nil to take the texture away. Any other object
    // must really be a texture, or the error names it.
    if (!o) return nullptr;
    auto* t = dynamic_cast<engine::Texture*>(o);
    if (!t) throw std::runtime_error("not a texture: " + o->name());
    return t;
}

void BindEnums(engine::lua::State& s) {
    engine::lua::Enum<ui::RenderMode>(s, "RenderMode")
        .Value("ScreenSpaceOverlay", ui::RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", ui::RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", ui::RenderMode::WorldSpace);
    engine::lua::Enum<ui::TextAnchor> anchor(s, "TextAnchor");
    // The order of the names is the order of the enum values, row by row from the top. The loop
    // casts the index, so index 4 binds MiddleCenter to 4; moving a name would bind it to another
    // anchor.
    const char* const anchors[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                   "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i) anchor.Value(anchors[i], static_cast<ui::TextAnchor>(i));
    engine::lua::Enum<ui::HorizontalWrapMode>(s, "HorizontalWrapMode")
        .Value("Wrap", ui::HorizontalWrapMode::Wrap)
        .Value("Overflow", ui::HorizontalWrapMode::Overflow);
    engine::lua::Enum<ui::VerticalWrapMode>(s, "VerticalWrapMode")
        .Value("Truncate", ui::VerticalWrapMode::Truncate)
        .Value("Overflow", ui::VerticalWrapMode::Overflow);
}

void BindGraphics(engine::lua::State& s) {
    // Adds no members of its own. The class is bound so that properties such as rectTransform,
    // fillRect and handleRect have a type to hand over.
    Class<ui::RectTransform>(s, "RectTransform").Base<engine::Component>();
    Class<ui::Canvas>(s, "Canvas")
        .Base<engine::Behaviour>()
        .Property("renderMode", &ui::Canvas::renderMode, [](ui::Canvas& c, ui::RenderMode m) {
            // Accepts 0 to 2, the three modes bound in BindEnums. A value of 3 throws before the
            // canvas is changed, and a new mode would need both places extended.
            if (static_cast<int>(m) < 0 || static_cast<int>(m) > 2) throw std::runtime_error("Canvas.renderMode: no such mode");
            c.set_renderMode(m);
        })
        .Property("worldCamera", &ui::Canvas::worldCamera, [](ui::Canvas& c, engine::Camera* cam) { c.set_worldCamera(cam); })
        .Property("scaleFactor", &ui::Canvas::scaleFactor, [](ui::Canvas& c, float f) { c.set_scaleFactor(f); })
        .Property("planeDistance", &ui::Canvas::planeDistance, [](ui::Canvas& c, float d) { c.set_planeDistance(d); })
        .Property("sortingOrder", &ui::Canvas::sortingOrder, [](ui::Canvas& c, int o) { c.set_sortingOrder(o); })
        .Property("isRootCanvas", &ui::Canvas::isRootCanvas)
        .Property("rootCanvas", &ui::Canvas::rootCanvas)
        .Property("rectTransform", &ui::Canvas::rectTransform)
        .Static("ForceUpdateCanvases", [] { ui::Canvas::ForceUpdateCanvases(); });
    Class<ui::CanvasGroup>(s, "CanvasGroup")
        .Base<engine::Behaviour>()
        .Property("alpha", &ui::CanvasGroup::alpha, [](ui::CanvasGroup& g, float a) { g.set_alpha(a); })
        .Property("interactable", &ui::CanvasGroup::interactable, [](ui::CanvasGroup& g, bool v) { g.set_interactable(v); })
        .Property("blocksRaycasts", &ui::CanvasGroup::blocksRaycasts,
                  [](ui::CanvasGroup& g, bool v) { g.set_blocksRaycasts(v); })
        .Property("ignoreParentGroups", &ui::CanvasGroup::ignoreParentGroups,
                  [](ui::CanvasGroup& g, bool v) { g.set_ignoreParentGroups(v); });
    // The common base of Image, RawImage and Text, which therefore list only what they add.
    // Properties given without a setter, such as canvas and depth, can only be read.
    Class<ui::Graphic>(s, "Graphic")
        .Base<engine::Behaviour>()
        .Property("color", &ui::Graphic::color, [](ui::Graphic& g, engine::Color c) { g.set_color(c); })
        .Property("raycastTarget", &ui::Graphic::raycastTarget, [](ui::Graphic& g, bool v) { g.set_raycastTarget(v); })
        .Property("rectTransform", &ui::Graphic::rectTransform)
        .Property("canvas", &ui::Graphic::canvas)
        .Property("depth", &ui::Graphic::depth)
        .Method("SetVerticesDirty", [](ui::Graphic& g) { g.SetVerticesDirty(); })
        .Method("Rebuild", [](ui::Graphic& g) { g.Rebuild(); });
    // Bound before as a behaviour: it is a graphic.
    Class<ui::Image>(s, "Image")
        .Base<ui::Graphic>()
        .Property("sprite", &ui::Image::sprite, [](ui::Image& i, engine::Sprite* sp) { i.set_sprite(sp); })
        .Property("preserveAspect", &ui::Image::preserveAspect, [](ui::Image& i, bool v) { i.set_preserveAspect(v); })
        .Method("SetNativeSize", [](ui::Image& i) { i.SetNativeSize(); });
    // The texture setter takes any engine object and narrows it with AsTexture, so a wrong kind of
    // object becomes a script error and not a bad pointer.
    Class<ui::RawImage>(s, "RawImage")
        .Base<ui::Graphic>()
        .Property("texture", &ui::RawImage::texture, [](ui::RawImage& i, engine::Object* t) { i.set_texture(AsTexture(t)); })
        .Property("uvRect", &ui::RawImage::uvRect, [](ui::RawImage& i, engine::Rect r) { i.set_uvRect(r); })
        .Method("SetNativeSize", [](ui::RawImage& i) { i.SetNativeSize(); });
    Class<ui::Text>(s, "Text")
        .Base<ui::Graphic>()
        .Property("text", [](const ui::Text& t) { return t.text(); }, [](ui::Text& t, const std::string& v) { t.set_text(v); })
        .Property("fontSize", &ui::Text::fontSize, [](ui::Text& t, int v) { t.set_fontSize(v); })
        .Property("lineSpacing", &ui::Text::lineSpacing, [](ui::Text& t, float v) { t.set_lineSpacing(v); })
        .Property("alignment", &ui::Text::alignment, [](ui::Text& t, ui::TextAnchor a) {
            // The limit of 8 matches the nine anchors, from 0 for UpperLeft to 8 for LowerRight.
            if (static_cast<int>(a) < 0 || static_cast<int>(a) > 8) throw std::runtime_error("Text.alignment: no such anchor");
            t.set_alignment(a);
        })
        .Property("horizontalOverflow", &ui::Text::horizontalOverflow, [](ui::Text& t, ui::HorizontalWrapMode m) {
            // There are two modes in each direction, so 0 and 1 pass here and in the vertical
            // setter below.
            if (static_cast<int>(m) < 0 || static_cast<int>(m) > 1) throw std::runtime_error("Text.horizontalOverflow: no such mode");
            t.set_horizontalOverflow(m);
        })
        .Property("verticalOverflow", &ui::Text::verticalOverflow, [](ui::Text& t, ui::VerticalWrapMode m) {
            if (static_cast<int>(m) < 0 || static_cast<int>(m) > 1) throw std::runtime_error("Text.verticalOverflow: no such mode");
            t.set_verticalOverflow(m);
        })
        .Property("preferredWidth", &ui::Text::preferredWidth)
        .Property("preferredHeight", &ui::Text::preferredHeight);
}

void BindControls(engine::lua::State& s) {
    // One event class for each argument list. EventOf returns these types by value, so a control
    // whose event carries other arguments needs another line here before scripts can use it.
    BindEvent<>(s, "UIEvent");
    BindEvent<float>(s, "UIEvent_float");
    BindEvent<bool>(s, "UIEvent_bool");
    BindEvent<int>(s, "UIEvent_int");
    BindEvent<const std::string&>(s, "UIEvent_string");

    // The shared base of the controls below. Pointer and selection state can only be read; a
    // script takes the selection by calling Select.
    Class<ui::Selectable>(s, "Selectable")
        .Base<engine::Behaviour>()
        .Property("interactable", &ui::Selectable::interactable, [](ui::Selectable& x, bool v) { x.set_interactable(v); })
        .Method("IsInteractable", [](const ui::Selectable& x) { return x.IsInteractable(); })
        .Property("targetGraphic", &ui::Selectable::targetGraphic,
                  [](ui::Selectable& x, ui::Graphic* g) { x.set_targetGraphic(g); })
        .Property("isPointerInside", &ui::Selectable::isPointerInside)
        .Property("isPointerDown", &ui::Selectable::isPointerDown)
        .Property("hasSelection", &ui::Selectable::hasSelection)
        .Method("Select", [](ui::Selectable& x) { x.Select(); });
    // onClick has no setter, so scripts add listeners and cannot replace the event. Each read
    // builds a new ScriptUIEvent, yet a listener added through one can be removed through another,
    // because the records are static and matched by the event's address.
    Class<ui::Button>(s, "Button")
        .Base<ui::Selectable>()
        .Property("onClick", [](const ui::Button& b) { return EventOf(b, &ui::Button::onClick); });
    Class<ui::Slider>(s, "Slider")
        .Base<ui::Selectable>()
        .Property("minValue", &ui::Slider::minValue, [](ui::Slider& x, float v) { x.set_minValue(v); })
        .Property("maxValue", &ui::Slider::maxValue, [](ui::Slider& x, float v) { x.set_maxValue(v); })
        .Property("wholeNumbers", &ui::Slider::wholeNumbers, [](ui::Slider& x, bool v) { x.set_wholeNumbers(v); })
        .Property("direction", [](const ui::Slider& x) { return static_cast<int>(x.direction()); },
                  [](ui::Slider& x, int d) {
                      // The range matches the four constants at the end of this class, from
                      // LeftToRight as 0 to TopToBottom as 3. The direction crosses as an integer,
                      // so 4 would otherwise be cast to a direction that does not exist; it throws
                      // with the number in the message.
                      if (d < 0 || d > 3) throw std::runtime_error("Slider.direction: no direction " + std::to_string(d));
                      x.set_direction(static_cast<ui::Slider::Direction>(d));
                  })
        .Property("value", &ui::Slider::value, [](ui::Slider& x, float v) { x.set_value(v); })
        .Method("SetValueWithoutNotify", [](ui::Slider& x, float v) { x.SetValueWithoutNotify(v); })
        .Property("normalizedValue", &ui::Slider::normalizedValue, [](ui::Slider& x, float t) { x.set_normalizedValue(t); })
        .Property("fillRect", &ui::Slider::fillRect, [](ui::Slider& x, ui::RectTransform* r) { x.set_fillRect(r); })
        .Property("handleRect", &ui::Slider::handleRect, [](ui::Slider& x, ui::RectTransform* r) { x.set_handleRect(r); })
        .Property("onValueChanged", [](const ui::Slider& x) { return EventOf(x, &ui::Slider::onValueChanged); })
        .Constant("LeftToRight", 0)
        .Constant("RightToLeft", 1)
        .Constant("BottomToTop", 2)
        .Constant("TopToBottom", 3);
    // Two methods are bound twice and differ in the number of arguments; the shorter form leaves
    // the send choice to the C++ side. The toggle arguments are declared NotNil, while the group
    // setter of Toggle below takes a plain pointer.
    Class<ui::ToggleGroup>(s, "ToggleGroup")
        .Base<engine::Behaviour>()
        .Property("allowSwitchOff", &ui::ToggleGroup::allowSwitchOff, [](ui::ToggleGroup& g, bool v) { g.set_allowSwitchOff(v); })
        .Method("AnyTogglesOn", [](const ui::ToggleGroup& g) { return g.AnyTogglesOn(); })
        .Method("ActiveToggles", [](const ui::ToggleGroup& g) { return g.ActiveToggles(); })
        .Method("SetAllTogglesOff", [](ui::ToggleGroup& g) { g.SetAllTogglesOff(); })
        .Method("SetAllTogglesOff", [](ui::ToggleGroup& g, bool send) { g.SetAllTogglesOff(send); })
        .Method("NotifyToggleOn", [](ui::ToggleGroup& g, NotNil<ui::Toggle> t) { g.NotifyToggleOn(t); })
        .Method("NotifyToggleOn", [](ui::ToggleGroup& g, NotNil<ui::Toggle> t, bool send) { g.NotifyToggleOn(t, send); })
        .Method("RegisterToggle", [](ui::ToggleGroup& g, NotNil<ui::Toggle> t) { g.RegisterToggle(t); })
        .Method("UnregisterToggle", [](ui::ToggleGroup& g, NotNil<ui::Toggle> t) { g.UnregisterToggle(t); })
        .Property("toggles", [](const ui::ToggleGroup& g) { return g.toggles(); });
    Class<ui::Toggle>(s, "Toggle")
        .Base<ui::Selectable>()
        .Property("isOn", &ui::Toggle::isOn, [](ui::Toggle& t, bool on) { t.set_isOn(on); })
        .Method("SetIsOnWithoutNotify", [](ui::Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
        .Property("group", &ui::Toggle::group, [](ui::Toggle& t, ui::ToggleGroup* g) { t.set_group(g); })
        .Property("onValueChanged", [](const ui::Toggle& t) { return EventOf(t, &ui::Toggle::onValueChanged); });
    // Scripts choose single or multiple lines through lineType, since multiLine has no setter.
    // Typing, submitting and ending an edit are three separate events, each with its own
    // listeners.
    Class<ui::InputField>(s, "InputField")
        .Base<ui::Selectable>()
        .Property("text", [](const ui::InputField& f) { return f.text(); },
                  [](ui::InputField& f, const std::string& v) { f.set_text(v); })
        .Method("SetTextWithoutNotify", [](ui::InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); })
        .Property("caretPosition", &ui::InputField::caretPosition, [](ui::InputField& f, int p) { f.set_caretPosition(p); })
        .Method("MoveTextEnd", [](ui::InputField& f) { f.MoveTextEnd(); })
        .Method("MoveTextStart", [](ui::InputField& f) { f.MoveTextStart(); })
        .Property("characterCount", &ui::InputField::characterCount)
        .Property("characterLimit", &ui::InputField::characterLimit, [](ui::InputField& f, int n) { f.set_characterLimit(n); })
        .Property("lineType", [](const ui::InputField& f) { return static_cast<int>(f.lineType()); },
                  [](ui::InputField& f, int t) {
                      // Accepts 0 to 2, the values of the three line constants below. A value of 3
                      // throws "no line type 3" and the field keeps its old type.
                      if (t < 0 || t > 2) throw std::runtime_error("InputField.lineType: no line type " + std::to_string(t));
                      f.set_lineType(static_cast<ui::InputField::LineType>(t));
                  })
        .Property("multiLine", &ui::InputField::multiLine)
        .Property("textComponent", &ui::InputField::textComponent, [](ui::InputField& f, ui::Text* t) { f.set_textComponent(t); })
        .Property("isFocused", &ui::InputField::isFocused)
        .Method("ActivateInputField", [](ui::InputField& f) { f.ActivateInputField(); })
        .Method("DeactivateInputField", [](ui::InputField& f) { f.DeactivateInputField(); })
        .Property("onValueChanged", [](const ui::InputField& f) { return EventOf(f, &ui::InputField::onValueChanged); })
        .Property("onSubmit", [](const ui::InputField& f) { return EventOf(f, &ui::InputField::onSubmit); })
        .Property("onEndEdit", [](const ui::InputField& f) { return EventOf(f, &ui::InputField::onEndEdit); })
        .Constant("SingleLine", 0)
        .Constant("MultiLineSubmit", 1)
        .Constant("MultiLineNewline", 2);
    Class<ui::Dropdown>(s, "Dropdown")
        .Base<ui::Selectable>()
        .Property("options",
                  [](const ui::Dropdown& d) {
                      // Scripts see the options as a list of texts. The list is built anew for
                      // each read, so changing it has no effect on the dropdown until it is
                      // assigned back.
                      std::vector<std::string> texts;
                      for (const auto& o : d.options()) texts.push_back(o.text);
                      return texts;
                  },
                  [](ui::Dropdown& d, const std::vector<std::string>& texts) {
                      std::vector<ui::Dropdown::OptionData> options;
                      // A script supplies only the text, so the second member of each option is
                      // set to null. Reading the options and assigning them back therefore keeps
                      // the texts but clears whatever that member held.
                      for (const std::string& t : texts) options.push_back({t, nullptr});
                      d.set_options(std::move(options));
                  })
        .Method("AddOptions", [](ui::Dropdown& d, const std::vector<std::string>& texts) { d.AddOptions(texts); })
        .Method("ClearOptions", [](ui::Dropdown& d) { d.ClearOptions(); })
        .Property("value", &ui::Dropdown::value, [](ui::Dropdown& d, int v) { d.set_value(v); })
        .Method("SetValueWithoutNotify", [](ui::Dropdown& d, int v) { d.SetValueWithoutNotify(v); })
        .Property("captionText", &ui::Dropdown::captionText, [](ui::Dropdown& d, ui::Text* t) { d.set_captionText(t); })
        .Method("RefreshShownValue", [](ui::Dropdown& d) { d.RefreshShownValue(); })
        .Property("itemHeight", &ui::Dropdown::itemHeight, [](ui::Dropdown& d, float h) { d.set_itemHeight(h); })
        .Method("Show", [](ui::Dropdown& d) { d.Show(); })
        .Method("Hide", [](ui::Dropdown& d) { d.Hide(); })
        .Method("IsExpanded", [](const ui::Dropdown& d) { return d.IsExpanded(); })
        .Property("onValueChanged", [](const ui::Dropdown& d) { return EventOf(d, &ui::Dropdown::onValueChanged); });
    // current is a static property that runs its function on each read, so a script gets the event
    // system of that moment and not the one present at binding time.
    Class<ui::EventSystem>(s, "EventSystem")
        .StaticProperty("current", [] { return ui::EventSystem::current(); })
        .Property("alreadySelecting", &ui::EventSystem::alreadySelecting);
}

}  // namespace

// The classes belong to the state passed in, so each new state needs its own call. The listener
// records are static and are shared between states.
void BindCanvasUI(engine::lua::State& s) {
    BindEnums(s);
    BindGraphics(s);
    BindControls(s);
}

}  // namespace zirvel
