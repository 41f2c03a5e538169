namespace Engine { void DrawAllCameras() {} }
