function lighting(varargin)
  % Lighting modes are a matter of the display only; accepted and ignored.
end
