local R = require "viewtest.runner"
local C = require "viewtest.common"
local S = R.Suite("transforms")
local CoreUtil = Zirvel.CoreUtil

S.case("position and rotation are set together in world space, then the scale", function(T)
    local rig = C.Spawn(C.RIG)
    local tr = C.Child(rig, "Treasure")
    CoreUtil.SetPositionAndRotation(tr, 4, 5, 6, 0, 90, 0)
    T.vec(tr.position, 4, 5, 6, "world position")
    T.vec(tr.localPosition, 3, 3, 3, "under the rig at (1, 2, 3)")
    T.vec(tr.eulerAngles, 0, 90, 0, "world rotation")
    T.vec(TestHooks.LocalScale(tr), 1, 1, 1, "scale untouched")
    CoreUtil.SetPositionAndRotationAndScale(tr, -1, 0, 2, 30, 0, 0, 2, 3, 4)
    T.vec(tr.position, -1, 0, 2, "world position")
    T.vec(tr.eulerAngles, 30, 0, 0, "world rotation")
    T.vec(TestHooks.LocalScale(tr), 2, 3, 4, "local scale")
    CoreUtil.SetPositionAndRotation(nil, 1, 1, 1, 0, 0, 0)
    CoreUtil.SetPositionAndRotationAndScale(nil, 1, 1, 1, 0, 0, 0, 1, 1, 1)
    T.raises(function() CoreUtil.SetPositionAndRotation(tr, 1, 2, 3) end, "invalid arguments", "too few numbers")
    T.raises(function() CoreUtil.SetPositionAndRotation(tr, 1, 2, 3, 0, "a", 0) end, "invalid arguments", "a text")
    C.Kill(T, rig)
    T.raises(function() CoreUtil.SetPositionAndRotation(tr, 1, 2, 3, 0, 0, 0) end,
        "destroyed object of class Transform (argument 1 of Zirvel.CoreUtil.SetPositionAndRotation)", "destroyed")
    T.raises(function() CoreUtil.SetPositionAndRotationAndScale(tr, 1, 2, 3, 0, 0, 0, 1, 1, 1) end,
        "destroyed object of class Transform (argument 1 of Zirvel.CoreUtil.SetPositionAndRotationAndScale)",
        "destroyed")
end)

S.case("FindChild searches the whole subtree depth first", function(T)
    local props = C.Spawn(C.PROPS)
    T.eq(CoreUtil.FindChild(props.transform, "Bulb"), C.Child(props, "Lamp/Bulb"), "a grandchild")
    T.eq(CoreUtil.FindChild(props.transform, "Inner"), C.Child(props, "Hidden/Inner"), "under an inactive child")
    T.eq(CoreUtil.FindChild(props.transform, "bulb"), nil, "names match exactly")
    T.eq(CoreUtil.FindChild(nil, "Bulb"), nil, "no root")
    T.raises(function() CoreUtil.FindChild(props.transform) end, "invalid arguments", "no name")
end)

return S
