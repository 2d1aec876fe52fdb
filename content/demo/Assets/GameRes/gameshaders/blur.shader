{
  "name": "Zirvel/ZStencilBlur",
  "passes": ["Copy", "Step", "Final"],
  "properties": [
    {"name": "_MainTex", "type": "Texture", "default": "white"},
    {"name": "offset", "type": "Vector", "default": [0, 1, 0, 0]}
  ]
}
