<?xml version="1.0" encoding="UTF-8"?>
<!-- One track of the library: its name and fields. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/">
    <xsl:call-template name="item-page">
      <xsl:with-param name="kind" select="$T_015"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
