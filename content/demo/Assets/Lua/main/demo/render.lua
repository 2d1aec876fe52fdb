-- Render quality and the blurred scene still: the levels switch the render manager's switches
-- and shadow mode, and a UI graph shows the blur while it holds a reference.
local say = require "demo.say"

local CoreUtil = Zirvel.CoreUtil
local R = Zirvel.RenderManager
local render = {}

local names = { [1] = "Low", [2] = "Medium", [3] = "High" }
local shadows = { [0] = "None", [1] = "FakeProj", [2] = "RealTime" }

function render.Run()
  for _, level in ipairs({ R.Low, R.Medium, R.High }) do
    R.SetRenderQuality(level)
    say("render quality " .. names[level] .. ": post-processing " .. tostring(R.s_bPostprocess)
      .. ", reflections " .. tostring(R.ReflectOpen) .. ", registered shadows " .. shadows[R.curShadowType]
      .. ", actor shadows " .. shadows[R.GetCurrentShadowType()] .. ", vignette allowed " .. tostring(R.CanHaveVignette()))
  end
  local graph = GGraph.New()
  CoreUtil.EnableStencilBlur(graph)
  local manager = R.Instance
  local still = manager.sceneBlurTex
  say("the blur is on a UI graph: " .. tostring(graph.hasNativeObject) .. ", a " .. still.width .. " x " .. still.height
    .. " still from the " .. manager.sceneColorTex.width .. " x " .. manager.sceneColorTex.height .. " scene copy, "
    .. manager.blurRefCount .. " reference(s)")
  CoreUtil.DisableStencilBlur(graph)
  say("the blur was released: " .. manager.blurRefCount .. " reference(s); the still goes back at the frame's end")
  graph:Dispose()
end

return render
