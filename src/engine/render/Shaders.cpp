/*
 * Holds the GLSL text of the vertex and fragment stages that draw surfaces, shadow depth, coloured
 * geometry, particles, the graded picture and the interface. Within a pair, the vertex stage's
 * outputs reach the fragment stage by name, so a rename or type change has to be made in both. The
 * attributes carry no layout locations here, so their slots have to be settled outside this text.
 * The lit pair depends on the depth pair: its light matrices must be the ones the shadow maps were
 * drawn with, or the lookups land in the wrong place.
 */
#include "engine/render/Shaders.h"

namespace Engine::Shaders {

// The eye looks down -z, so negating eye.z gives a positive depth in front of the camera, which
// the fragment stage uses for both cascade choice and fog. Both light positions are computed
// whatever the cascade count; the fragment stage decides which one it reads.
const char* const LitVertex = R"(
in vec3 inPosition;
in vec3 inNormal;
in vec2 inUv;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uLight0;
uniform mat4 uLight1;
uniform vec2 uTextureScale;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight0;
out vec4 vLight1;
out float vDepth;
void main() {
    vec4 world = uModel * vec4(inPosition, 1.0);
    vec4 eye = uView * world;
    vNormal = mat3(uNormalMatrix) * inNormal;
    vUv = inUv * uTextureScale;
    vLight0 = uLight0 * world;
    vLight1 = uLight1 * world;
    vDepth = -eye.z;
    gl_Position = uProjection * eye;
}
)";

const char* const LitFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight0;
in vec4 vLight1;
in float vDepth;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uEmission;
uniform vec3 uAmbient;
uniform float uFogDensity;
uniform vec3 uFogColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform int uUnlit;
uniform int uCascades;
uniform float uSplit;
uniform float uShadowDistance;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadow0;
uniform sampler2DShadow uShadow1;
out vec4 outColor;

float Lookup(sampler2DShadow map, vec4 lightClip) {
    vec3 p = lightClip.xyz / lightClip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(map, vec3(p.xy, p.z - 0.0015));
}

float Shadow() {
    if (uCascades == 0 || uReceiveShadows == 0 || vDepth > uShadowDistance) return 1.0;
    if (uCascades == 1 || vDepth <= uSplit) return Lookup(uShadow0, vLight0);
    return Lookup(uShadow1, vLight1);
}

// Exponential-squared fog over the view depth.
vec3 Fogged(vec3 c) {
    float f = uFogDensity * vDepth;
    return mix(uFogColor, c, exp(-f * f));
}

void main() {
    // A material without a texture samples a white one.
    vec4 base = uColor * texture(uMainTex, vUv);
    if (uUnlit != 0) {
        outColor = vec4(Fogged(base.rgb + uEmission.rgb), base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0) * Shadow();
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse) + uEmission.rgb;
    outColor = vec4(Fogged(lit), base.a);
}
)";

// One matrix takes the mesh straight from model space to the light's clip space.
const char* const DepthVertex = R"(
in vec3 inPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(inPosition, 1.0); }
)";

// The shadow map is filled by the depth the rasteriser writes; the constant colour carries no
// information.
const char* const DepthFragment = R"(
out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";

// There is no model matrix, so positions must already be in world space.
const char* const ColorVertex = R"(
in vec3 inPosition;
in vec4 inColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = inColor;
    gl_Position = uViewProjection * vec4(inPosition, 1.0);
}
)";

// The tint multiplies alpha too, so it can fade the geometry as well as colour it.
const char* const ColorFragment = R"(
in vec4 vColor;
uniform vec4 uTint;
out vec4 outColor;
void main() { outColor = vColor * uTint; }
)";

// The triangle circumscribes the sprite's circle: corners at 2r from the centre, 120° apart.
// A sprite never shrinks below half a pixel (uScaleFactor: pixels per world unit at depth 1);
// one that would be smaller is drawn that size with its opacity scaled by the area it really
// covers, so that a shrinking particle fades out instead of staying on as a speck.
const char* const ParticleVertex = R"(
in vec4 inPosition;
in vec4 inNormal;
in vec4 inColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uScaleFactor;
out vec4 vColor;
out vec2 vLocal;
void main() {
    vec4 eye = uView * vec4(inPosition.xyz, 1.0);
    float depth = max(-eye.z, 0.0);
    float smallest = 0.5 * depth / max(uScaleFactor, 1e-6);
    float radius = max(inPosition.w, smallest);
    float coverage = inPosition.w >= smallest ? 1.0 : inPosition.w / max(smallest, 1e-12);
    vec2 corner = inNormal.x * vec2(0.0, 2.0) + inNormal.y * vec2(-1.7320508, -1.0) + inNormal.z * vec2(1.7320508, -1.0);
    vLocal = corner;
    vColor = vec4(inColor.rgb, inColor.a * coverage * coverage);
    gl_Position = uProjection * (eye + vec4(corner * radius, 0.0, 0.0));
}
)";

// vLocal is measured in radii from the centre, so a squared length above 1 lies in the triangle's
// corners outside the circle. Fully transparent fragments are dropped too, which keeps them from
// writing depth.
const char* const ParticleFragment = R"(
in vec4 vColor;
in vec2 vLocal;
out vec4 outColor;
void main() {
    if (dot(vLocal, vLocal) > 1.0 || vColor.a <= 0.0) discard;
    outColor = vColor;
}
)";

// Needs no vertex attributes: vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), which become
// clip positions (-1,-1), (3,-1) and (-1,3). That single triangle covers the whole viewport, and
// vUv runs from 0 to 1 across the visible part.
const char* const PostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Saturation s in [-100, 100]: the colour moves away from (s > 0) or toward (s < 0) its grey.
const char* const PostFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform float uSaturation;
out vec4 outColor;
void main() {
    vec3 c = texture(uPicture, vUv).rgb;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    outColor = vec4(clamp(mix(vec3(grey), c, 1.0 + uSaturation / 100.0), 0.0, 1.0), 1.0);
}
)";

// Maps pixels to clip space without flipping y, so y = 0 is the bottom edge. On a screen 1920
// wide, x = 480 becomes -0.5. uScreen must not be zero in either component.
const char* const UiVertex = R"(
in vec2 inPosition;
in vec2 inUv;
in vec4 inColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(inPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = inUv;
    vColor = inColor;
}
)";

// Alpha is multiplied along with colour but not into it, so the result needs blending by source
// alpha.
const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace Engine::Shaders
